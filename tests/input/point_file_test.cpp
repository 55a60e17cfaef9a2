// The point file "Axyz.txt": records, labels, the end record and the bad point number.
#include "input/point_file.h"

#include <gtest/gtest.h>

#include "report/report_lines.h"
#include "tests/input/stage_run.h"

namespace zorvanta {
namespace {

using testing::Cp1251;
using testing::Message;
using testing::StageRun;
using testing::TempDir;
using Lines = std::vector<std::string>;

const std::string kHeading = Cp1251("Axyz.txt Точки");
const std::string kColumns = "     i     x     y     z";
// The host's events list holds message boxes as text in this form, so whole event lists can be
// compared with ==.
const std::string kNoEndBox = Message(kNoPointEndMessage);
const std::string kStopped = Message(kProgramStoppedMessage);

// Runs the point stage alone on `file` written under its usual name in `dir`; nullopt means the
// file does not exist, which is not the same case as an empty one. The last argument can change
// the workspace before the stage starts, and here it leaves it alone.
StageRun ReadPointFile(const TempDir& dir, std::optional<std::string_view> file)
{
    return testing::RunStage(dir, kPointFileName, file, ReadPoints, [](Workspace&) {});
}

// The report with its two heading lines in front of the given lines.
Lines Section(const Lines& body)
{
    // The heading and column lines are expected in every report of this stage, also when the file
    // is missing or the run stops, so the cases give only what follows them.
    Lines lines{kHeading, kColumns};
    lines.insert(lines.end(), body.begin(), body.end());
    return lines;
}

// The three points of the example, one line each, as their echo lines.
const Lines kExampleEcho = {
    "     1     0     0     0  A",
    "     2   100     0     0  B",
    "     3   100    50     0 ",
};

// A record read from the file is stored and echoed only if the file goes on behind it. In "no end
// record" the file ends right after point 3, so that point is lost, the box appears and only
// points 1 and 2 are echoed.
TEST(ReadPoints, EndOfTheList)
{
    struct Case {
        const char* what;
        // nullopt stands for a missing file.
        std::optional<std::string> file;
        Lines echo;
        std::int32_t Np;
        bool box;
    };
    // What counts is whether anything is left after the last record's line end. One more empty
    // line is enough: the end is not reached yet, the next number reads as 0, and that 0 ends the
    // list like a real end record. A word such as END also reads as 0. A missing or empty file and
    // a lone title give 0 for the first number, so there is no pending record and no box. The
    // first line is passed over as the title even when it looks like a record.
    const Case cases[] = {
        {"example", "Cube\n1 0 0 0 A\n2 100 0 0 B\n3 100 50 0\n0\n", kExampleEcho, 3, false},
        {"CR LF line ends", "Cube\r\n1 0 0 0 A\r\n2 100 0 0 B\r\n3 100 50 0\r\n0\r\n", kExampleEcho, 3, false},
        {"end record without line end", "Cube\n1 0 0 0 A\n2 100 0 0 B\n3 100 50 0\n0", kExampleEcho, 3, false},
        {"end record with values", "Cube\n1 0 0 0 A\n2 100 0 0 B\n3 100 50 0\n0 7 7 7 end\n9 9 9 9\n",
         kExampleEcho, 3, false},
        {"no end record", "Cube\n1 0 0 0 A\n2 100 0 0 B\n3 100 50 0\n", {kExampleEcho[0], kExampleEcho[1]}, 2, true},
        {"no end record, no line end", "Cube\n1 0 0 0 A\n2 100 0 0 B\n3 100 50 0",
         {kExampleEcho[0], kExampleEcho[1]}, 2, true},
        {"empty line for the end record", "Cube\n1 0 0 0 A\n2 100 0 0 B\n3 100 50 0\n\n", kExampleEcho, 3, false},
        {"blank line for the end record", "Cube\r\n1 0 0 0 A\r\n2 100 0 0 B\r\n3 100 50 0\r\n \t \r\n",
         kExampleEcho, 3, false},
        {"empty lines between records", "Cube\n\n1 0 0 0 A\n\n\n2 100 0 0 B\n \n3 100 50 0\n\n0\n", kExampleEcho,
         3, false},
        {"a word ends the list", "Cube\n1 0 0 0 A\nEND\n2 100 0 0 B\n0\n", {kExampleEcho[0]}, 1, false},
        {"first record is the end record", "Cube\n0\n1 0 0 0 A\n0\n", {}, 0, false},
        {"first line is a record", "1 0 0 0 A\n2 100 0 0 B\n0\n", {kExampleEcho[1]}, 2, false},
        {"byte order mark in the title", "\xef\xbb\xbf" "Cube\n1 0 0 0 A\n2 100 0 0 B\n3 100 50 0\n0\n",
         kExampleEcho, 3, false},
        {"long title", std::string(100, '7') + " 5 5 5 5\n1 0 0 0 A\n0\n", {kExampleEcho[0]}, 1, false},
        {"CR-only line ends: one line", "Cube\r1 0 0 0 A\r2 100 0 0 B\r0\r", {}, 0, false},
        {"missing file", std::nullopt, {}, 0, false},
        {"empty file", "", {}, 0, false},
        {"title only", "Cube\n", {}, 0, false},
        {"title only, no line end", "Cube", {}, 0, false},
        // The end mark at the start of a line ends the file there: the record before it is pending.
        {"end mark after a record", "Cube\n1 0 0 0 A\n2 100 0 0 B\n\x1a" "3 100 50 0\n0\n", {kExampleEcho[0]}, 1,
         true},
        {"end mark after the end record", "Cube\n1 0 0 0 A\n0\n\x1a", {kExampleEcho[0]}, 1, false},
        // In a label it only cuts the label; the reading goes on with the next line.
        {"end mark in a label", "Cube\n1 0 0 0 A\x1a" "junk\n2 100 0 0 B\n0\n", {kExampleEcho[0], kExampleEcho[1]},
         2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const StageRun run = ReadPointFile(dir, c.file ? std::optional<std::string_view>(*c.file) : std::nullopt);
        // A missing end record is reported but does not stop the run.
        EXPECT_EQ(run.end, ReadEnd::Done);
        EXPECT_EQ(run.lines, Section(c.echo));
        // Without a box the list must be empty, so an unexpected message fails the case too.
        EXPECT_EQ(run.events, c.box ? Lines{kNoEndBox} : Lines{});
        EXPECT_EQ(run.ws->Np, c.Np);
    }
}

// Records may come in any order and repeat a number: both records of point 5 are echoed, and the
// later one is what stays stored.
TEST(ReadPoints, StoresPointsAndKeepsDefaults)
{
    TempDir dir;
    const StageRun run = ReadPointFile(dir, "Points\n7 1 2 3\n5 1 1 1 first\n3 -4.5 0.25 1e3\n5 2 2 2 second\n0\n");
    // The echo rounds to whole numbers, halves away from zero: -4.5 shows as -5 and 0.25 as 0. The
    // stored values checked below keep their fractions.
    EXPECT_EQ(run.lines, Section({
                             "     7     1     2     3 ",
                             "     5     1     1     1  first",
                             "     3    -5     0  1000 ",
                             "     5     2     2     2  second",
                         }));
    EXPECT_TRUE(run.events.empty());
    const Workspace& ws = *run.ws;
    // The records came as 7, 5, 3, 5, so this is the largest number, not the last one or the count
    // of 4.
    EXPECT_EQ(ws.Np, 7);
    struct Expect { std::int32_t i; double x, y, z; };
    // Numbers without a record must hold 0, 20, 0, both in the gaps between given points and above
    // them, up to 2000.
    const Expect points[] = {
        {1, 0, 20, 0}, {2, 0, 20, 0}, {3, -4.5, 0.25, 1000}, {4, 0, 20, 0}, {5, 2, 2, 2}, {6, 0, 20, 0},
        {7, 1, 2, 3}, {8, 0, 20, 0}, {2000, 0, 20, 0},
    };
    for (const Expect& p : points) {
        SCOPED_TRACE(p.i);
        EXPECT_EQ(ws.point[p.i].x, p.x);
        EXPECT_EQ(ws.point[p.i].y, p.y);
        EXPECT_EQ(ws.point[p.i].z, p.z);
    }
}

TEST(ReadPoints, DefaultsAreSetEvenWithoutAFile)
{
    TempDir dir;
    // Leftover values are put in before the stage runs, so the checks show that the stage itself
    // resets them even though there is no file to read.
    const StageRun run = testing::RunStage(dir, kPointFileName, std::nullopt, ReadPoints, [](Workspace& ws) {
        ws.point[4] = SpacePoint{9, 9, 9};
        ws.Np = 12;
    });
    EXPECT_EQ(run.ws->Np, 0);
    EXPECT_EQ(run.ws->point[4].y, 20.0);
}

TEST(ReadPoints, LabelsAndRecordLayout)
{
    struct Case { const char* what; std::string records; Lines echo; };
    // The label starts with the byte right after z, so its 80 bytes include the separator: one
    // blank and 79 letters fit, and the rest of that line is skipped, not read as a record.
    // Numbers may run over line ends: in "record lacking z" the 5 of the next line becomes z and "
    // 3 4 5 B" the label. Malformed reals lose their point and sign, so -1.5e gives 15. Values
    // wider than their six columns are printed whole and run together.
    const Case cases[] = {
        {"label after a blank", "1 0 0 0 Corner\n", {"     1     0     0     0  Corner"}},
        {"label after a tab", "1 0 0 0\tCorner\n", {"     1     0     0     0 \tCorner"}},
        {"label after blanks", "1 0 0 0   two  words \n", {"     1     0     0     0    two  words "}},
        {"label bytes unchanged", "1 0 0 0 \xc0\xe1\xff\x01\n", {"     1     0     0     0  \xc0\xe1\xff\x01"}},
        {"lone CR dropped from the label", "1 0 0 0 A\rB\r\n", {"     1     0     0     0  AB"}},
        {"label of 80 bytes", "1 0 0 0 " + std::string(79, 'L') + "\n",
         {"     1     0     0     0  " + std::string(79, 'L')}},
        {"label cut at 80 bytes", "1 0 0 0 " + std::string(79, 'L') + "MORE 5 5 5 5\n2 1 1 1\n",
         {"     1     0     0     0  " + std::string(79, 'L'), "     2     1     1     1 "}},
        {"record split over two lines", "6 1 2\n3 Top\n", {"     6     1     2     3  Top"}},
        {"record lacking z", "4 1 2\n5 3 4 5 B\n", {"     4     1     2     5  3 4 5 B"}},
        {"numbers across lines and tabs", "8\n\n1\t\t2\r\n 3\n", {"     8     1     2     3 "}},
        {"malformed numbers", "3.7 2,5 -1.5e 12.5x\n", {"     3     2    15   125 "}},
        {"rounding in the echo", "1 -32767.5 2.5 -0.3\n", {"     1-32768     3    -0 "}},
        {"values too small", "1 1e-400 -1e-400 -0e99\n", {"     1     0    -0    -0 "}},
        {"wide values", "2000 1234567 -9999999.5 1e20\n", {"  20001234567-10000000100000000000000000000 "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // The closing 0 keeps the last record of each case from being lost at the end of the file.
        const StageRun run = ReadPointFile(dir, "Title\n" + c.records + "0\n");
        EXPECT_EQ(run.lines, Section(c.echo));
        EXPECT_TRUE(run.events.empty());
    }
}

TEST(ReadPoints, RecordLackingZTakesTheNextPointNumber)
{
    TempDir dir;
    const StageRun run = ReadPointFile(dir, "Title\n4 1 2\n5 3 4 5 B\n6 7 8 9\n0\n");
    // The 5 that begins the second line was used up as z of point 4.
    EXPECT_EQ(run.ws->point[4].z, 5.0);
    EXPECT_EQ(run.ws->point[5].y, 20.0);  // the record of point 5 is lost
    EXPECT_EQ(run.ws->Np, 6);
}

TEST(ReadPoints, BadPointNumberIsAFatalStop)
{
    struct Case { const char* what; std::string records; Lines lines; };
    // Good records before the bad one are still echoed, and nothing after it is. Numbers beyond 32
    // bits are reported as the nearest bound, and $FFFFFFFF is read as -1. The last case needs its
    // extra empty line: without it the bad record would end the file and never be checked.
    const Case cases[] = {
        {"2001", "1 0 0 0 A\n2001 1 1 1\n3 0 0 0\n0\n", {kExampleEcho[0], Cp1251("Неправильный номер точки: i=2001")}},
        {"-3 first", "-3 0 0 0\n1 0 0 0\n0\n", {Cp1251("Неправильный номер точки: i=-3")}},
        {"beyond 32 bits", "2 100 0 0 B\n99999999999 0 0 0\n0\n",
         {kExampleEcho[1], Cp1251("Неправильный номер точки: i=2147483647")}},
        {"beyond 32 bits, negative", "-99999999999 0 0 0\n0\n", {Cp1251("Неправильный номер точки: i=-2147483648")}},
        {"hexadecimal", "$FFFFFFFF 0 0 0\n0\n", {Cp1251("Неправильный номер точки: i=-1")}},
        {"bad record followed by the end of the file", "5000 0 0 0\n\n", {Cp1251("Неправильный номер точки: i=5000")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const StageRun run = ReadPointFile(dir, "Title\n" + c.records);
        EXPECT_EQ(run.end, ReadEnd::FatalStop);
        EXPECT_EQ(run.lines, Section(c.lines));
        // The message comes first, then the exit with code 0.
        EXPECT_EQ(run.events, (Lines{kStopped, "exit: 0"}));
    }
}

TEST(ReadPoints, BadPointNumberPendingAtTheEndIsOnlyLost)
{
    // The end test comes first: a bad record on the last line is never looked at.
    TempDir dir;
    const StageRun run = ReadPointFile(dir, "Title\n1 0 0 0 A\n-3 0 0 0\n");
    EXPECT_EQ(run.end, ReadEnd::Done);
    EXPECT_EQ(run.lines, Section({kExampleEcho[0]}));
    // The same single box as for a good record in that place, with no stop message and no exit.
    EXPECT_EQ(run.events, Lines{kNoEndBox});
}

TEST(ReadPoints, PointNumberLimits)
{
    TempDir dir;
    // 2000 is the largest number accepted, as 2001 stops the run, and 1 is the smallest, as 0 ends
    // the list. The larger comes first, so the smaller one after it must not lower Np.
    const StageRun run = ReadPointFile(dir, "Title\n2000 1 2 3\n1 4 5 6\n0\n");
    EXPECT_EQ(run.end, ReadEnd::Done);
    EXPECT_EQ(run.ws->Np, 2000);
    EXPECT_EQ(run.ws->point[2000].z, 3.0);
    EXPECT_EQ(run.lines, Section({"  2000     1     2     3 ", "     1     4     5     6 "}));
}

}  // namespace
}  // namespace zorvanta
