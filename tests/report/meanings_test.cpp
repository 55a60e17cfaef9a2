// The English meanings of the program's Russian texts: the program's own list is the one docs/formats.md and the
// guide print, word for word.
#include "report/meanings.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/support/temp_dir.h"

namespace zorvanta {
namespace {

// A text as a table cell holds it: without the blanks around it and the ": " or " = " that a number or a
// reason follows in the program.
std::string Cell(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == ':' || text.back() == '=')) text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return std::string(text);
}

TEST(Meanings, TheDocumentsPrintTheProgramsOwn)
{
    for (const char* document : {"docs/formats.md", "docs/guide.md"}) {
        SCOPED_TRACE(document);
        const std::string text = testing::ReadBytes(std::string(ZORVANTA_SOURCE_DIR) + "/" + document);
        ASSERT_FALSE(text.empty());
        for (const RussianText& entry : RussianTexts()) {
            EXPECT_NE(text.find(Cell(entry.russian)), std::string::npos) << entry.russian;
            EXPECT_NE(text.find(Cell(entry.english)), std::string::npos) << entry.english;
        }
    }
}

}  // namespace
}  // namespace zorvanta
