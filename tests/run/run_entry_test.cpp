// The one entry into a run: its outcome's boxes, L, report and built points with their labels, lines and pixels;
// the same run on a window's host as on the one the run makes; the table of ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "input/input_source.h"
#include "picture/bmp_file.h"
#include "report/meanings.h"
#include "run/run.h"
#include "run/run_end.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"

namespace zorvanta {
namespace {

using testing::RecordingHost;
using testing::TempDir;

RunOutcome RunBytes(std::optional<std::string> points, std::optional<std::string> commands, std::string lText = "0")
{
    const BytesInput files(std::move(points), std::move(commands));
    RunRequest request;
    request.input = &files;
    request.lText = std::move(lText);
    request.keep.report = true;
    request.keep.points = true;
    return RunConstruction(request);
}

// Each built point: number, label, line, command place, drawn.
struct Built {
    std::int32_t number;
    std::string label;
    std::int32_t line;
    std::int32_t command;
    bool operator==(const Built&) const = default;
};

std::vector<Built> BuiltOf(const RunOutcome& out)
{
    std::vector<Built> built;
    for (const BuiltPoint& b : out.details.points) built.push_back({b.number, b.label, b.line, b.command});
    return built;
}

TEST(RunEntry, BuiltPointsCarryTheirLabelsAndTheLinesOfTheirCommands)
{
    // CR LF and LF line ends, blanks around a label, a point given twice (its last record counts), a point without
    // a label, a label in UTF-8; blank lines between commands, a lone CR inside a line, a command whose numbers
    // run over two lines (it begins on the line of its first number), and one that builds a point again.
    const std::string points = "Points\r\n1 4 30 -14   front left  \r\n2 0 20 0\r\n3 10 20 0 old\r\n"
                               "3 10 20 5 \xD0\x92\xD0\xB5\xD1\x80\xD1\x85\r\n4 0 20 10\tTab\t\r\n0\r\n";
    const std::string commands = "Commands\n1 1\n\n\n1 2 1\r\n1 3\r 1\n1\n4 3\n1 2 4\n0\n";
    const RunOutcome out = RunBytes(points, commands);
    ASSERT_EQ(out.end, RunEnd::Drew);
    const std::vector<Built> want = {
        {1, "front left", 2, 1},
        {2, "", 5, 2},
        {3, "\xD0\x92\xD0\xB5\xD1\x80\xD1\x85", 6, 3},
        {4, "Tab", 7, 4},
        {2, "", 9, 5},
    };
    EXPECT_EQ(BuiltOf(out), want);
    ASSERT_EQ(out.details.points.size(), out.picture.dots.size());
    for (std::size_t i = 0; i < out.picture.dots.size(); ++i) {
        const BuiltPoint& b = out.details.points[i];
        const PictureDot& d = out.picture.dots[i];
        EXPECT_EQ(b.number, d.number);
        EXPECT_EQ(b.X, d.X);
        EXPECT_EQ(b.Y, d.Y);
        EXPECT_EQ(b.drawn, d.drawn);
    }
    // Without keep.points the run keeps none.
    const BytesInput files(points, commands);
    RunRequest request;
    request.input = &files;
    EXPECT_TRUE(RunConstruction(request).details.points.empty());
}

TEST(RunEntry, BoxesHaveTheirKindMeaningAndStage)
{
    struct Case {
        const char* name;
        std::optional<std::string> points;
        std::optional<std::string> commands;
        const char* lText;
        RunEnd end;
        std::vector<BoxKind> kinds;
        std::vector<RunStage> stages;
        std::optional<std::int32_t> L;
    };
    const std::string points = "Points\n1 0 20 0 A\n2 20 20 0 B\n3 20 20 10 C\n4 30 20 0\n0\n";
    const std::vector<Case> cases = {
        {"drew, with a box", points, "C\n1 1\n1 2 1\n1 2 1\n1 3 2\n0\n", "5", RunEnd::Drew, {BoxKind::Message},
         {RunStage::Commands}, 5},
        {"bad L after a lost end record", "P\n1 0 20 0\n2 10 20 0\n", "C\n1 1\n0\n", "x", RunEnd::ErrorBox,
         {BoxKind::Message, BoxKind::Error}, {RunStage::Points, RunStage::L}, std::nullopt},
        {"missing point file", std::nullopt, "C\n1 1\n0\n", "0", RunEnd::FatalInput,
         {BoxKind::Message}, {RunStage::Commands}, std::nullopt},
        {"parallel lines", "P\n1 0 20 0\n2 10 20 0\n3 20 20 0\n4 30 20 0\n0\n",
         "C\n1 1\n1 2 1\n1 3 2\n2 4 1 3\n0\n", "0", RunEnd::ParallelStop, {BoxKind::Message},
         {RunStage::Command}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunOutcome out = RunBytes(c.points, c.commands, c.lText);
        EXPECT_EQ(out.end, c.end);
        EXPECT_EQ(out.L, c.L);
        std::vector<BoxKind> kinds;
        std::vector<RunStage> stages;
        for (const RunBox& box : out.boxes) {
            kinds.push_back(box.kind);
            stages.push_back(box.stage);
            EXPECT_EQ(box.meaning, EnglishMeaning(box.text));
            if (box.kind == BoxKind::Message) {
                EXPECT_FALSE(box.meaning.empty());
            }
        }
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(stages, c.stages);
        EXPECT_EQ(out.ErrorBox(), c.end == RunEnd::ErrorBox ? out.boxes.back().text : "");
        EXPECT_EQ(out.DrewAPoint(), c.end == RunEnd::Drew);
        EXPECT_EQ(out.bitmap.has_value(), c.end == RunEnd::Drew);
        EXPECT_FALSE(out.report.empty());
        if (c.end != RunEnd::Drew) {
            EXPECT_TRUE(out.picture.dots.empty());
            EXPECT_TRUE(out.details.points.empty());
        }
    }
}

// The window passes itself: the run reads its edit box, draws on its canvas and shows its boxes, and the outcome
// holds the same as on the host the run makes of the request, with no bitmap of its own.
// Each box carries the code of the message it is, and its meaning is that code's, whatever its text begins with:
// the boxes of lost end records, a point built again, the fatal stop and a report that cannot be written.
TEST(RunEntry, BoxesCarryTheirMessagesCode)
{
    using C = MessageCode;
    struct Case {
        const char* name;
        std::string points;
        std::string commands;
        std::vector<std::optional<MessageCode>> codes;
    };
    const std::vector<Case> cases = {
        {"no end records, a point built again", "P\n1 0 10 0\n2 10 10 0\n3 0 10 10\n4 5 5 5 lost\n",
         "C\n1 1\n1 2 1\n1 3 1\n1 3 1\n1 2 1\n",
         {C::NoPointEnd, C::RebuiltPointBox, C::NoCommandEnd}},
        {"a point that is not there", "P\n1 0 20 0\n0\n", "C\n1 1\n1 3 1\n0\n", {C::ProgramStopped}},
        {"bad L", "P\n1 0 20 0\n0\n", "C\n1 1\n0\n", {std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunOutcome out = RunBytes(c.points, c.commands, c.codes.back() ? "0" : "x");
        std::vector<std::optional<MessageCode>> codes;
        for (const RunBox& box : out.boxes) {
            codes.push_back(box.code);
            if (box.code) {
                EXPECT_EQ(box.text, MessageText(*box.code));
                EXPECT_EQ(box.meaning, MessageOf(*box.code).english);
            }
        }
        EXPECT_EQ(codes, c.codes);
    }

    TempDir dir;
    std::filesystem::create_directory("Otvet.txt");
    dir.write("Axyz.txt", "P\n1 0 20 0\n0\n");
    dir.write("Cmd.txt", "C\n1 1\n0\n");
    RunRequest request;
    const RunOutcome out = RunConstruction(request);
    // (A single point: the fit ends the run with the error box, which carries no code.)
    ASSERT_EQ(out.boxes.size(), 2u);
    EXPECT_EQ(out.boxes[1].code, std::nullopt);
    EXPECT_EQ(out.boxes[0].code, C::ReportNotWritten);
    EXPECT_EQ(out.boxes[0].meaning, "Could not write the file Otvet.txt: Is a directory. The program goes on.");
}

TEST(RunEntry, OnTheCallersHostAsOnItsOwn)
{
    TempDir dir;
    dir.write("Axyz.txt", "P\n1 0 20 0\n2 20 20 0\n3 10 20 10\n4 5 20 30\n0\n");
    dir.write("Cmd.txt", "C\n1 1\n1 2 1\n2 3 1 2\n0\n");
    RecordingHost host;
    host.lText = "12";
    host.nomera = true;
    host.controlSize = {300, 200};
    host.screenSize = {300, 200};
    const FolderInput folder;
    RunRequest request;
    request.input = &folder;
    request.host = &host;
    request.keep.points = true;
    const RunOutcome windowRun = RunConstruction(request);
    const std::string windowReport = dir.read("Otvet.txt");
    ASSERT_EQ(windowRun.end, RunEnd::Drew);
    EXPECT_FALSE(windowRun.bitmap.has_value());
    ASSERT_TRUE(host.picture.get());

    request.host = nullptr;
    request.lText = "12";
    request.nomera = true;
    request.size = {300, 200};
    const RunOutcome own = RunConstruction(request);
    EXPECT_EQ(dir.read("Otvet.txt"), windowReport);
    ASSERT_TRUE(own.bitmap.has_value());
    EXPECT_TRUE(EncodeBmp(*own.bitmap) == EncodeBmp(*host.picture.get()));
    EXPECT_EQ(own.L, windowRun.L);
    ASSERT_EQ(host.events.size(), windowRun.boxes.size());
    for (std::size_t i = 0; i < host.events.size(); ++i) {
        EXPECT_EQ(host.events[i], "message: " + windowRun.boxes[i].text);
        EXPECT_EQ(own.boxes[i].text, windowRun.boxes[i].text);
    }
    EXPECT_EQ(own.picture.numbers.size(), 3u);

    // Each box is told as it is shown, in order.
    dir.write("Cmd.txt", "C\n1 1\n1 2 1\n1 2 1\n2 3 1 2\n");
    std::vector<std::string> told;
    request.lText = "x";
    request.boxShown = [&](const RunBox& box) { told.push_back(box.text); };
    const RunOutcome boxes = RunConstruction(request);
    ASSERT_EQ(boxes.boxes.size(), 3u);  // the point built again, the lost end record, the bad L
    ASSERT_EQ(told.size(), boxes.boxes.size());
    for (std::size_t i = 0; i < told.size(); ++i) EXPECT_EQ(told[i], boxes.boxes[i].text);
    EXPECT_EQ(boxes.boxes.back().kind, BoxKind::Error);
    EXPECT_EQ(own.details.points.size(), windowRun.details.points.size());
}

TEST(RunEnds, OneTableOfNamesStatusesAndMeanings)
{
    EXPECT_STREQ(RunEndName(RunEnd::Drew), "drew");
    EXPECT_STREQ(RunEndName(RunEnd::ErrorBox), "error_box");
    EXPECT_STREQ(RunEndName(RunEnd::ParallelStop), "parallel");
    EXPECT_STREQ(RunEndName(RunEnd::FatalInput), "fatal");
    EXPECT_EQ(RunExitStatus(RunEnd::Drew), 0);
    EXPECT_EQ(RunExitStatus(RunEnd::ErrorBox), 1);
    EXPECT_EQ(RunExitStatus(RunEnd::ParallelStop), 3);
    EXPECT_EQ(RunExitStatus(RunEnd::FatalInput), 4);
    EXPECT_EQ(ExitStatusSentence(),
              "Exit status: 0 drawn, 1 error box, 2 usage error,\n3 parallel lines, 4 fatal input stop.\n");
}

}  // namespace
}  // namespace zorvanta
