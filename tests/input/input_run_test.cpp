// Whole runs over both input files: the report's sections and the messages in the order the run gives them.
#include <gtest/gtest.h>

#include "input/command_file.h"
#include "input/point_file.h"
#include "report/report.h"
#include "report/report_lines.h"
#include "run/run.h"
#include "tests/support/host_run.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"

namespace zorvanta {
namespace {

using testing::Cp1251;
using testing::RecordingHost;
using testing::TempDir;
using Lines = std::vector<std::string>;

// Runs the program's whole course on a recording host and compares how it ended, the report text
// and the messages. RunWith writes the input files, runs and collects all three; UpToLLine cuts
// the report so that runs which go on to draw are compared on their input sections alone. Points
// are read before commands, so a fatal point error leaves no command section, and a fatal command
// error leaves the full point section above it.
const std::string kPointHeading = Cp1251("Axyz.txt Точки");
const std::string kPointColumns = "     i     x     y     z";
const std::string kCommandHeading = Cp1251("Cmd.txt  Команды");
const std::string kCommandColumns = "   Cmd    i1    i2    i3";
const std::string kStoppedBox = std::string("message: ") + kProgramStoppedMessage;

// The parts are checked together because a warning and a fatal stop both show a message; the end
// state and the lines after it tell them apart.
struct WholeRun {
    RunEnd end;
    Lines lines;
    Lines events;
};

// One run with the given files ("" leaves a file out).
WholeRun RunWith(const TempDir& dir, const std::string& points, const std::string& commands)
{
    // Since "" means no file, an empty file cannot be tried through this helper.
    if (!points.empty()) dir.write(kPointFileName, points);
    if (!commands.empty()) dir.write(kCommandFileName, commands);
    RecordingHost host;
    const RunEnd end = testing::RunOnHost(host).end;
    // Done before the events are copied below, so whatever the host records in this step is part
    // of the result. The fatal cases expect the stop message followed by "exit: 0".
    if (end == RunEnd::FatalInput) host.EndAfterFatalStop();
    return {end, testing::SplitReport(dir.read(kReportFileName)), host.events};
}

// The report's lines up to and including the L line; the drawing's lines after it are not looked at here.
Lines UpToLLine(const Lines& lines)
{
    // Matches only at the start of a line. Without an L line the whole report is returned, so a
    // run that stopped early fails the comparison instead of being cut short unseen.
    for (std::size_t n = 0; n < lines.size(); ++n)
        if (lines[n].rfind("L=", 0) == 0) return Lines(lines.begin(), lines.begin() + n + 1);
    return lines;
}

// Three points, closed by the 0 record; the third has no name. A command may therefore use the
// numbers 1 to 3, and 4 is out of range.
const std::string kPoints = "Points\n1 0 10 0 A\n2 10 10 0 B\n3 0 10 10\n0\n";
// A name follows the coordinates after two spaces; a point without one ends in a single space.
const Lines kPointSection = {
    kPointHeading, kPointColumns, "     1     0    10     0  A", "     2    10    10     0  B",
    "     3     0    10    10 ",
};

TEST(InputRun, NormalRun)
{
    TempDir dir;
    const WholeRun run = RunWith(dir, kPoints, "Commands\n1 1\n1 2 1\n1 3 1\n0\n");
    EXPECT_EQ(run.end, RunEnd::Drew);
    Lines expected = kPointSection;
    expected.insert(expected.end(), {kCommandHeading, kCommandColumns, "     1     1     0     0 ",
                                     "     1     2     1     0 ", "     1     3     1     0 ", "L=     0"});
    EXPECT_EQ(UpToLLine(run.lines), expected);
    ASSERT_GT(run.lines.size(), expected.size());
    // The line straight after the L line shows that the run went on from the input to the drawing.
    EXPECT_EQ(run.lines[expected.size()], "rPQWrite");
    EXPECT_TRUE(run.events.empty());
}

TEST(InputRun, MissingFilesGiveTheHeadingsOnly)
{
    TempDir dir;
    const WholeRun run = RunWith(dir, "", "");
    // A missing file is no error: both sections keep their opening lines and the run still reaches
    // the L line without a message.
    EXPECT_EQ(UpToLLine(run.lines), (Lines{kPointHeading, kPointColumns, kCommandHeading, kCommandColumns, "L=     0"}));
    EXPECT_TRUE(run.events.empty());
}

TEST(InputRun, WarningsLetTheRunGoOnInTheirOrder)
{
    // No point end record (point 4 lost), a point built again, and a command pending at the end of the file.
    TempDir dir;
    const WholeRun run = RunWith(dir, "Points\r\n1 0 10 0 A\r\n2 10 10 0 B\r\n3 0 10 10\r\n4 5 5 5 lost\r\n",
                             "Commands\r\n1 1\r\n1 2 1\r\n1 3 1\r\n1 3 1\r\n1 2 1\r\n");
    EXPECT_EQ(run.end, RunEnd::Drew);
    Lines expected = kPointSection;
    // The final "1 2 1" would build point 2 again, but it is pending when the file ends and is
    // dropped. So there is one rebuilt line, for point 3, and not two.
    expected.insert(expected.end(),
                    {kCommandHeading, kCommandColumns, "     1     1     0     0 ", "     1     2     1     0 ",
                     "     1     3     1     0 ", "     1     3     1     0 ", RebuiltPointLine(), "L=     0"});
    EXPECT_EQ(UpToLLine(run.lines), expected);
    // The messages follow the reading order: the end of the point file, then the repeated point 3,
    // then the end of the command file.
    EXPECT_EQ(run.events, (Lines{std::string("message: ") + kNoPointEndMessage,
                                 std::string("message: ") + kRebuiltPointMessage,
                                 std::string("message: ") + kNoCommandEndMessage}));
}

TEST(InputRun, FatalStopsEndTheReportAtTheirLines)
{
    struct Case { const char* what; std::string points; std::string commands; Lines tail; };
    // The point cases stop before any command is read, though their command files are good. "2 3 1
    // 4" is a bad command because 4 is above the highest point. "1 2 3" has numbers in range but
    // point 3 is not built yet, so its line is echoed first and the complaint follows.
    const Case cases[] = {
        {"bad first point", "Points\n2001 0 10 0\n1 0 10 0\n0\n", "Commands\n1 1\n0\n",
         {kPointHeading, kPointColumns, Cp1251("Неправильный номер точки: i=2001")}},
        {"bad later point", "Points\n1 0 10 0 A\n-2 1 1 1\n0\n", "Commands\n1 1\n0\n",
         {kPointHeading, kPointColumns, "     1     0    10     0  A", Cp1251("Неправильный номер точки: i=-2")}},
        {"bad command", kPoints, "Commands\n1 1\n1 2 1\n2 3 1 4\n0\n",
         {kCommandHeading, kCommandColumns, "     1     1     0     0 ", "     1     2     1     0 ",
          BadCommandHeadLine(), kCommandColumns, "     2     3     1     4"}},
        {"unbuilt i2", kPoints, "Commands\n1 1\n1 2 3\n0\n",
         {kCommandHeading, kCommandColumns, "     1     1     0     0 ", "     1     2     3     0 ",
          UnbuiltBasePointLine()}},
        {"unbuilt i3", kPoints, "Commands\n1 1\n1 2 1\n2 3 2 3\n0\n",
         {kCommandHeading, kCommandColumns, "     1     1     0     0 ", "     1     2     1     0 ",
          "     2     3     2     3 ", Cp1251("Точка с номером i3 не построена и не может использоваться при "
                                            "вычислении i1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const WholeRun run = RunWith(dir, c.points, c.commands);
        EXPECT_EQ(run.end, RunEnd::FatalInput);
        Lines expected = c.tail;
        // A tail that starts with the command heading means the points were read in full, so their
        // section is put in front; the point cases already list theirs from the heading on.
        if (c.tail.front() == kCommandHeading)
            expected.insert(expected.begin(), kPointSection.begin(), kPointSection.end());
        // Compares the whole report, not the part up to the L line, so anything written after the
        // stop would fail.
        EXPECT_EQ(run.lines, expected);
        EXPECT_EQ(run.events, (Lines{kStoppedBox, "exit: 0"}));
    }
}

TEST(InputRun, CoordinateBeyondADoubleEndsTheRunWithTheOverflowError)
{
    TempDir dir;
    // The largest double is about 1.8e308, so 1e309 cannot be held. Point 1 is already in the
    // report and stays there; point 2 gets no line, and the run ends with an error event instead
    // of the stop message and exit.
    const WholeRun run = RunWith(dir, "Points\n1 0 10 0 A\n2 0 1e309 0 B\n0\n", "Commands\n1 1\n0\n");
    EXPECT_EQ(run.end, RunEnd::ErrorBox);
    EXPECT_EQ(run.lines, (Lines{kPointHeading, kPointColumns, "     1     0    10     0  A"}));
    EXPECT_EQ(run.events, Lines{"error: Floating point overflow."});
}

TEST(InputRun, FullCommandTable)
{
    // Points 1..2000 (2000 named, the rest at their defaults); 2001 commands, the last one never looked at.
    std::string commands = "Commands\n1 1\n";
    for (int k = 2; k <= 2000; ++k) commands += "1 " + std::to_string(k) + " 1\n";
    // This command would build point 1 again if it were read, so the rebuilt message would appear
    // among the events. The single table-full message below rules that out.
    commands += "2 1 1 1\n0\n";
    TempDir dir;
    // Point 2 lies off the others' lines of sight, so the picture has an extent on both axes.
    const WholeRun run = RunWith(dir, "Points\n2 5 20 5\n2000 0 10 0\n0\n", commands);
    EXPECT_EQ(run.end, RunEnd::Drew);
    const Lines lines = UpToLLine(run.lines);
    // Four opening lines for the two sections, two points given in the file, 2000 commands, then
    // the table-full line and the L line. Points that only have default values get no line.
    ASSERT_EQ(lines.size(), 4u + 2u + 2000u + 2u);
    EXPECT_EQ(lines[lines.size() - 3], "     1  2000     1     0 ");
    EXPECT_EQ(lines[lines.size() - 2], Cp1251("Заполнен массив команд Cmdnmax = 2000"));
    EXPECT_EQ(lines.back(), "L=     0");
    EXPECT_EQ(run.events, Lines{std::string("message: ") + kCommandTableFullMessage});
}

}  // namespace
}  // namespace zorvanta
