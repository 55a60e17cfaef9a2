// The report decoded for reading: one line rule, each line's own encoding, and the first problem line.
#include "report/report_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zorvanta {
namespace {

using testing::Cp1251;

// Checks report decoding by feeding raw bytes to DecodeReport and comparing the lines, the
// end-of-text flag and the rejoined text, then mixing encodings within one report to see how lines
// and the first problem come out.
TEST(DecodeReport, SplitsAtLfDroppingTheCrBeforeIt)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
        bool endsWithLineEnd;
        std::string joined;
    };
    const std::vector<Case> cases = {
        {"empty", "", {}, false, ""},
        {"CR LF lines, as the run writes them", "a\r\nb\r\n", {"a", "b"}, true, "a\nb\n"},
        {"LF lines", "a\nb\n", {"a", "b"}, true, "a\nb\n"},
        {"no line end after the last", "a\r\nb", {"a", "b"}, false, "a\nb"},
        {"an empty line", "a\r\n\r\nb\r\n", {"a", "", "b"}, true, "a\n\nb\n"},
        {"a lone CR stays", "a\rb\r\nc\r", {"a\rb", "c\r"}, false, "a\rb\nc\r"},
        {"a CR not before the LF stays", "a\r\r\n", {"a\r"}, true, "a\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedReport text = DecodeReport(c.bytes);
        EXPECT_EQ(text.lines, c.lines);
        EXPECT_EQ(text.endsWithLineEnd, c.endsWithLineEnd);
        // Joined puts a bare LF between lines and adds a last one only when endsWithLineEnd is
        // set, so "a\r\nb" gives "a\nb".
        EXPECT_EQ(text.Joined(), c.joined);
    }
}

TEST(DecodeReport, EachLineInItsOwnEncodingAndTheFirstProblem)
{
    const std::string heading = "Axyz.txt Точки";
    const std::string utf8Label = "    1    0.000   20.000    0.000 Верх";
    const std::string problem = "Неправильный номер точки: i=  2001";
    // Only the label stays UTF-8 between Cp1251 lines, so one encoding chosen for the whole report
    // would garble some line.
    const DecodedReport text =
        DecodeReport(Cp1251(heading) + "\r\n" + utf8Label + "\r\n" + Cp1251(problem) + "\r\n" + Cp1251(problem) + "\r\n");
    EXPECT_EQ(text.lines, (std::vector<std::string>{heading, utf8Label, problem, problem}));
    // The index counts from zero: heading 0, label 1, then the same problem at 2 and 3, of which
    // the earlier wins.
    EXPECT_EQ(text.FirstProblem(), std::optional<std::size_t>(2));
    EXPECT_EQ(DecodeReport(Cp1251(heading) + "\r\n").FirstProblem(), std::nullopt);
}

}  // namespace
}  // namespace zorvanta
