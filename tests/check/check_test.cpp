// The checker: what it says of each kind of mistake, where, and that its reading is the run's.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "check/check.h"
#include "input/input_source.h"
#include "report/meanings.h"
#include "report/report.h"
#include "report/report_lines.h"
#include "run/run.h"
#include "tests/check/check_lines.h"
#include "tests/support/host_run.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"

namespace zorvanta {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::RecordingHost;
using testing::TempDir;
using testing::Has;
using testing::Joined;
using testing::Lines;

using testing::kPoints;
using testing::kCommands;

// One small pair of files per kind of diagnostic, and one line that the checker must say of it, exactly.
TEST(Check, EachKindOfMistakeAtItsPlace)
{
    // Each case is a complete input: the bytes of both files, the text given for L, and one line
    // to look for. The other lines that the same input brings out are not compared, so one input
    // can appear twice in the table with a different line expected each time.
    struct Case {
        const char* points;  // nullptr: no such file
        const char* commands;
        const char* lText;
        const char* expected;
    };
    const Case cases[] = {
        // How the reader takes tokens.
        {"P\n1 -5,5 20 0 a\n2 1 20 0\n0\n", "C\n1 1\n1 2 1\n0\n", "0",
         "Axyz.txt:2:3: warning: \"-5,5\" is not a number as the reader takes them: it reads as 5 (the minus sign is "
         "lost, and \",5\" is ignored)"},
        {"P\n1 1.5e 20 0 a\n2 1 20 0\n0\n", "C\n1 1\n1 2 1\n0\n", "0",
         "Axyz.txt:2:3: warning: \"1.5e\" is not a number as the reader takes them: it reads as 15 (the decimal point "
         "is dropped, so the digits run together, and the exponent is dropped)"},
        {"P\n1 1.2.3 20 0\n2 1 20 0\n0\n", "C\n1 1\n1 2 1\n0\n", "0",
         "Axyz.txt:2:3: warning: \"1.2.3\" is not a number as the reader takes them: it reads as 12 (the decimal "
         "point is dropped, so the digits run together, and \".3\" is ignored)"},
        {"P\n1 0 abc 0\n2 1 20 0\n0\n", "C\n1 1\n1 2 1\n0\n", "0",
         "Axyz.txt:2:5: warning: \"abc\" is not a number: it reads as 0"},
        {"P\n1 0 20 1e-400\n2 1 20 0\n0\n", "C\n1 1\n1 2 1\n0\n", "0",
         "Axyz.txt:2:8: warning: \"1e-400\" is too small for a double: it reads as 0"},
        {"P\n99999999999 0 20 0\n0\n", "C\n0\n", "0",
         "Axyz.txt:2:1: warning: \"99999999999\" is beyond the range of a whole number (-2147483648 to 2147483647): "
         "it reads as 2147483647"},
        {"P\n1 0 20 0\n2 1 20 0\n0\n", "C\n1 1\n1 $FFFFFFFF 1\n0\n", "0",
         "Cmd.txt:3:3: warning: \"$FFFFFFFF\" is a hexadecimal number beyond 7FFFFFFF: it wraps to -1"},
        {"P\n1 0 20 0\n2 1 20 0\n0\n", "C\n1 1\n1 2.0 1\n0\n", "0",
         "Cmd.txt:3:3: warning: \"2.0\" is not a whole number as the reader takes them: it reads as 2 (\".0\" is "
         "ignored)"},
        {"P\n1 0 20 0\n2 1 20 0\n0\n", "C\n1 1\n1 000000000000000000000000000000002 1\n0\n", "0",
         "Cmd.txt:3:3: warning: a number token is cut at 32 bytes: the reader takes "
         "\"00000000000000000000000000000000\", and the rest begins the next number"},
        {"P\n1 0 20 1e999\n0\n", "C\n0\n", "0",
         "Axyz.txt:2:8: error: \"1e999\" is beyond the range of a double: the run ends with the error box "
         "\"Floating point overflow.\""},
        // The files' shape.
        {nullptr, kCommands, "0", ""},  // the folder's path is checked below
        {"", kCommands, "0", "Axyz.txt:1:1: error: Axyz.txt is empty: the run reads no point"},
        {"P\r1 0 20 0\r2 1 20 0\r0\r", "C\n1 1\n1 2 1\n0\n", "0",
         "Axyz.txt:1:2: warning: 4 lines end in CR alone: the reader ends a line only at LF (or CR LF), so it reads "
         "them as one line"},
        {"P\n1 0 20 0\n2 1 20 0\n0\n\x1a junk\n", kCommands, "0",
         "Axyz.txt:5:1: warning: an end mark (byte 26, Ctrl-Z): the reader reads no number after it; the text after "
         "it is not read"},
        {"P\n1 0 20 0 aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n2 1 20 0\n0\n",
         "C\n1 1\n1 2 1\n0\n", "0",
         "Axyz.txt:2:9: warning: the label of point 1 is 87 bytes long: the reader takes the first 80 and skips the "
         "rest"},
        {"P\n1 0 20 0 Дом\n2 1 20 0\n0\n", "C\n1 1\n1 2 1\n0\n", "0",
         "Axyz.txt:2:9: warning: the label of point 1 is UTF-8 beyond ASCII (\" Дом\"); the report is Windows-1251, so "
         "there it shows as \" Р”РѕРј\""},
        {"P\n1 0 20\n5 2 1 20 0\n0\n", "C\n0\n", "0",
         "Axyz.txt:2:1: warning: the record of point 1 has 3 numbers on line 2 and needs 4: the reader takes the rest "
         "from line 3 (\"5\")"},
        {"P\n1 0 20 0\n2 1 20 0\n0\n", "C\n1 1\n1 2\n1\n0\n", "0",
         "Cmd.txt:3:1: warning: the command on line 3 has 2 numbers on line 3 and needs 3: the reader takes the rest "
         "from line 4 (\"1\")"},
        {"P\n1 0 20 0\n2 1 20 0\n0\n3 0 0 0\n", kCommands, "0",
         "Axyz.txt:5:1: warning: text after the end record (line 4) is not read"},
        {"P\n1 0 20 0\n2 1 20 0\n", "C\n1 1\n1 2 1\n0\n", "0",
         "Axyz.txt:3:1: warning: no end record (a line \"0\"): the file ends after the record of point 2, and the run "
         "does not use it"},
        {"P\n1 0 20 0\n# the table top\n2 1 20 0\n0\n", "C\n1 1\n1 2 1\n0\n", "0",
         "Axyz.txt:3:1: warning: the point list ends here: the reader takes \"#\" as point number 0, the end record, "
         "and reads nothing after it"},
        {"P\n1 0 20 0\n# the table top\n2 1 20 0\n0\n", "C\n1 1\n1 2 1\n0\n", "0",
         "Cmd.txt:3:3: note: the highest point number read from Axyz.txt is 1; its point list ends on line 3"},
        // The run's checks.
        {"P\n2001 0 20 0\n0\n", kCommands, "0",
         "Axyz.txt:2:1: error: point number 2001 is out of range (1 to 2000): the run stops"},
        {"P\n1 0 20 0\n2 1 20 0\n1 5 20 0\n0\n", "C\n1 1\n1 2 1\n0\n", "0",
         "Axyz.txt:4:1: warning: point 1 is given again (first on line 2): the run uses this one"},
        {kPoints, "C\n1 1\n3 2 1\n0\n", "0", "Cmd.txt:3:1: error: command kind 3 is neither 1 nor 2: the run stops"},
        {kPoints, "C\n1 1\n1 2 7\n0\n", "0", "Cmd.txt:3:5: error: i2 = 7 is not a point of Axyz.txt (1 to 3): the run stops"},
        {kPoints, "C\n1 1\n1 2 3\n0\n", "0",
         "Cmd.txt:3:5: error: point 3 (i2) is not built by an earlier command: the run stops"},
        {kPoints, "C\n1 1\n2 2 1 3\n0\n", "0",
         "Cmd.txt:3:7: error: point 3 (i3) is not built by an earlier command: the run stops"},
        {kPoints, "C\n1 1\n1 2 1\n1 2 1\n1 3 2\n0\n", "0",
         "Cmd.txt:4:3: warning: point 2 is built again: the run goes on with its new place"},
        {kPoints, "C\n1 1\n1 2 1\n1 3 2\n", "0",
         "Cmd.txt:4:1: warning: no end record (a line \"0\"): the file ends after the command on line 4, and the run "
         "does not use it"},
        {kPoints, kCommands, "1x", "L:1:1: error: \"1x\" is not a whole number: the run ends with the error box "
                                   "\"''1x'' is not a valid integer value.\""},
        {kPoints, "C\n0\n", "0", "Cmd.txt:2:1: error: no command is read: the run draws nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Made inside the loop so that each case starts without the files of the case before. The
        // case with no Axyz.txt depends on this: a file left over would be read and the error
        // would not appear.
        TempDir dir;
        if (c.points) dir.write("Axyz.txt", c.points);
        dir.write("Cmd.txt", c.commands);
        CheckOptions options;
        options.lText = c.lText;
        // No folder is passed, so the files are found through the current folder, the same one
        // that the missing-file message is compared with below.
        const CheckResult result = CheckFiles(options);
        const auto lines = Lines(result);
        // The message for a missing file names the folder, which is known only while the test
        // runs, so it cannot stand in the table. The continue also keeps the empty expected text
        // of this case from being looked up.
        if (!c.points) {
            EXPECT_TRUE(Has(lines, "Axyz.txt:1:1: error: no Axyz.txt in " + fs::current_path().string())) << Joined(lines);
            continue;
        }
        EXPECT_TRUE(Has(lines, c.expected)) << Joined(lines);
        // The checker writes nothing.
        EXPECT_FALSE(dir.exists("Otvet.txt"));
    }
}

// Every value the checker reports with its place, as the reader took it.
TEST(Check, ValuesWithTheirPlaceAndTaking)
{
    TempDir dir;
    // The values come in reading order, four to a record: number, x, y, z. Indexes 0 to 3 are thus
    // 1, -5,5, 20 and 0, and indexes 4 to 7 are 2, $10, 1e-400 and x. The end record's values come
    // after these.
    dir.write("Axyz.txt", "P\n1 -5,5 20 0\n2 $10 1e-400 x\n0\n");
    dir.write("Cmd.txt", "C\n1 1\n0\n");
    const CheckResult result = CheckFiles();
    // An ASSERT, not an EXPECT: the lines below index up to 7, and a shorter list must stop the
    // test before they read past its end.
    ASSERT_GE(result.values.size(), 8u);
    const ReadValue& x1 = result.values[1];
    EXPECT_EQ(x1.file, "Axyz.txt");
    EXPECT_EQ(x1.line, 2);
    EXPECT_EQ(x1.column, 3);
    // Column 3 because the point number and one space come before the token. The bytes are kept as
    // written, while the value is what the reader made of them.
    EXPECT_EQ(x1.bytes, "-5,5");
    EXPECT_TRUE(x1.real);
    EXPECT_EQ(x1.taking, Taking::Malformed);
    // The minus sign is lost and the reading stops at the comma, so -5,5 gives 5 and not -5 or
    // -5.5.
    EXPECT_EQ(x1.value, 5.0);
    const ReadValue& x2 = result.values[5];
    EXPECT_EQ(x2.bytes, "$10");
    EXPECT_EQ(x2.taking, Taking::Malformed);  // a coordinate has no hexadecimal form
    EXPECT_EQ(result.values[6].taking, Taking::Underflow);
    // This x stands where the fourth number is due, so it is taken as a malformed z that reads as
    // 0, and not as the start of the label.
    EXPECT_EQ(result.values[7].bytes, "x");
    EXPECT_EQ(result.values[7].value, 0.0);
}

// For every fault of both commands and of the fit, the error names the command's line, the point and L.
TEST(Check, FaultsNameTheCommandAndThePoint)
{
    struct Case {
        const char* points;
        const char* commands;
        const char* lText;
        const char* expected;
        // How both the checker and the real run must end. A parallel stop is kept apart from an
        // error box, although the checker reports an error for either.
        RunEnd end;
    };
    // The numbers are chosen so that the place of the fault can be found by hand. From y = 20 to y
    // = -80 in 100 steps, y falls by 1 a step and is 0 at step 20. With point 1 at (0, 20, 0) the
    // distance r is 20 at step 0, so L = -20 makes L + r zero at once. In the last case a single
    // point has no width or height to scale.
    const Case cases[] = {
        {"P\n1 0 20 0\n2 5 0 3\n3 1 30 1\n0\n", "C\n1 1\n1 2 1\n1 3 2\n0\n", "5",
         "Cmd.txt:4:1: error: command 1 building point 3 faults: point 2 lies in the plane y = 0 (through the eye), "
         "and command 1 divides by its y (L = 5); the run ends with the error box \"Floating point division by zero.\"",
         RunEnd::ErrorBox},
        {"P\n1 0 20 0\n2 0 -80 0\n0\n", "C\n1 1\n1 2 1\n0\n", "0",
         "Cmd.txt:3:1: error: command 1 building point 2 faults: the walk from point 1 (y = 20) to point 2 (y = -80) "
         "reaches the plane y = 0 at step 20 of 100, and command 1 divides by y there (L = 0); the run ends with the "
         "error box \"Invalid floating point operation.\"",
         RunEnd::ErrorBox},
        {"P\n1 0 20 0\n2 0 20 10\n0\n", "C\n1 1\n1 2 1\n0\n", "-20",
         "Cmd.txt:3:1: error: command 1 building point 2 faults: L + r is 0 at step 0 of the walk from point 1 to "
         "point 2: L = -20 cancels r, the distance of the walk's position from the eye (L = -20); the run ends with "
         "the error box \"Floating point division by zero.\"",
         RunEnd::ErrorBox},
        {"P\n1 0 20 0\n2 10 20 0\n3 20 20 0\n4 30 20 0\n0\n", "C\n1 1\n1 2 1\n1 3 2\n2 4 1 3\n0\n", "0",
         "Cmd.txt:5:1: error: command 2 building point 4: the picture lines through points 1 and 3 are parallel "
         "(|D| = 0, below 1e-5) (L = 0): the run stops and draws nothing",
         RunEnd::ParallelStop},
        {"P\n1 0 20 0\n0\n", "C\n1 1\n0\n", "0",
         "Cmd.txt:2:1: error: only the first command builds a point, so the picture has no extent to fit (L = 0); the "
         "run ends with the error box \"Floating point division by zero.\"",
         RunEnd::ErrorBox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TempDir dir;
        dir.write("Axyz.txt", c.points);
        dir.write("Cmd.txt", c.commands);
        CheckOptions options;
        options.lText = c.lText;
        // The checker goes first, on files that no run has touched. The host run below then reads
        // the same two files with the same text for L, so a difference in the ending can come only
        // from the two ways of running.
        const CheckResult result = CheckFiles(options);
        EXPECT_EQ(result.end, c.end);
        EXPECT_TRUE(Has(Lines(result), c.expected)) << Joined(Lines(result));
        EXPECT_TRUE(result.HasError());
        // The run itself ends the same way.
        RecordingHost host;
        host.lText = c.lText;
        EXPECT_EQ(testing::RunOnHost(host).end, c.end);
    }
}

// A number beyond the range of a double ends the run inside its record: the record is neither used, nor lost at
// the end of the file, nor an end record, wherever in the record the number stands.
TEST(Check, ANumberBeyondADoubleEndsTheRunInsideItsRecord)
{
    // The cases below compare the complete output, so this note, which opens the output of each of
    // them, is part of what they expect.
    const std::string heading = "Axyz.txt:1:1: note: Otvet.txt heads the points with \"Axyz.txt Точки\", meaning "
                                "\"Axyz.txt Points\"";
    // Joined to a file, line and column in each case, since only the place of the number differs.
    const std::string overflow = ": error: \"1e999\" is beyond the range of a double: the run ends with the error "
                                 "box \"Floating point overflow.\"";
    struct Case {
        const char* points;
        std::vector<std::string> expected;
    };
    // The count in the closing note shows what became of the broken record. Where it is the first
    // record, 0 points are read; where a whole record for point 1 comes before it, the count is 1
    // and the broken one adds nothing.
    const Case cases[] = {
        {"P\n1 1e999 20 0 a\n0\n",
         {heading, "Axyz.txt:2:3" + overflow,
          "Cmd.txt:1:1: note: 0 points read, 0 commands read, 0 points built, 0 points drawn, L = 0"}},
        {"P\n1 0 20 1e999 a\n0\n",
         {heading, "Axyz.txt:2:8" + overflow,
          "Cmd.txt:1:1: note: 0 points read, 0 commands read, 0 points built, 0 points drawn, L = 0"}},
        {"P\n1 0 5 1 a\n2 0 20\n1e999\n",
         {heading, "Axyz.txt:4:1" + overflow,
          "Axyz.txt:3:1: warning: the record of point 2 has 3 numbers on line 3 and needs 4: the reader takes the "
          "rest from line 4 (\"1e999\")",
          "Cmd.txt:1:1: note: 1 points read, 0 commands read, 0 points built, 0 points drawn, L = 0"}},
        // A record whose number reads 0 is read whole before the list can end at it.
        {"P\n1 0 5 1 a\n0\n1e999\n",
         {heading, "Axyz.txt:4:1" + overflow,
          "Axyz.txt:3:1: warning: the record of point 0 has 1 number on line 3 and needs 4: the reader takes the "
          "rest from line 4 (\"1e999\")",
          "Cmd.txt:1:1: note: 1 points read, 0 commands read, 0 points built, 0 points drawn, L = 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        // The two files are passed as bytes in memory, so this test needs no folder, yet the lines
        // still name Axyz.txt and Cmd.txt.
        const CheckResult result = CheckFiles(BytesInput(c.points, "C\n1 1\n0\n"));
        EXPECT_EQ(result.end, RunEnd::ErrorBox);
        // Equality of the whole list also rules out lines that should not be there, such as a
        // missing end record or text after the end of the list.
        EXPECT_EQ(Lines(result), c.expected);
    }
}

// The notes that give the Russian texts' meaning follow the line that causes them.
TEST(Check, RussianTextsGetTheirMeaning)
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", "C\n1 1\n1 2 1\n1 2 1\n1 3 2\n0\n");
    const auto lines = Lines(CheckFiles());
    // One warning followed by its two notes, for the report's line and for the message box. All
    // three carry the same place.
    const std::vector<std::string> expected = {
        "Cmd.txt:4:3: warning: point 2 is built again: the run goes on with its new place",
        "Cmd.txt:4:3: note: Otvet.txt gets the line \"Точка с номером i1 будет построена повторно. Программа "
        "продолжит работу.\", meaning \"Point number i1 will be built again. The program goes on.\"",
        "Cmd.txt:4:3: note: the box \"Точка с номером i1 будет построена повторно. Программа продолжит работу. "
        "Смотри файл Otvet.txt \" means \"Point number i1 will be built again. The program goes on. See the file "
        "Otvet.txt\""};
    const auto at = std::find(lines.begin(), lines.end(), expected[0]);
    ASSERT_NE(at, lines.end()) << Joined(lines);
    // Three lines must remain from the warning on, or the range at to at + 3 below would run past
    // the end of the list.
    ASSERT_GE(lines.end() - at, 3);
    EXPECT_EQ(std::vector<std::string>(at, at + 3), expected);
    EXPECT_EQ(lines.front(), "Axyz.txt:1:1: note: Otvet.txt heads the points with \"Axyz.txt Точки\", meaning "
                             "\"Axyz.txt Points\"");
    // Four commands are read but three points are built: the repeated command counts as a command,
    // while point 2 counts once as a point.
    EXPECT_EQ(lines.back(), "Cmd.txt:1:1: note: 3 points read, 4 commands read, 3 points built, 3 points drawn, L = 0");

    // Every Russian text the program shows or writes has a meaning.
    const std::vector<std::string> russian = {
        FromCp1251(PointSectionHeading()), FromCp1251(CommandSectionHeading()), FromCp1251(BadPointLine(7)),
        FromCp1251(UnbuiltBasePointLine()), FromCp1251(UnbuiltSecondBasePointLine()), FromCp1251(RebuiltPointLine()),
        FromCp1251(BadCommandHeadLine()), FromCp1251(CommandTableFullLine(2000)),
        FromCp1251(ParallelLinesFirstLine(1e-7)), FromCp1251(ParallelLinesSecondLine()), kProgramStoppedMessage,
        kNoPointEndMessage, kNoCommandEndMessage, kRebuiltPointMessage, kCommandTableFullMessage,
        "Не удалось записать файл Otvet.txt: No space left on device. Программа продолжит работу."};
    // An empty result means that no meaning is known. The report's texts are Windows-1251 and go
    // through FromCp1251 first, because the lookup works on UTF-8. A new Russian text should be
    // added to this list together with its meaning.
    for (const std::string& text : russian) EXPECT_NE(EnglishMeaning(text), "") << text;
    // The parts that vary are carried over into the English: the number 7 here, and the system's
    // own error text in the check after it.
    EXPECT_EQ(EnglishMeaning(FromCp1251(BadPointLine(7))), "Wrong point number: i=7");
    EXPECT_EQ(EnglishMeaning("Не удалось записать файл Otvet.txt: No space left on device. Программа продолжит работу."),
              "Could not write the file Otvet.txt: No space left on device. The program goes on.");
}

TEST(Check, ReportLinesDecodedForReading)
{
    // The report can hold both encodings, since its own texts are Windows-1251 while a label keeps
    // the bytes of the input file. The first check needs a conversion; the second gives a line
    // that is already UTF-8 and must come back unchanged.
    EXPECT_EQ(ReportLineToUtf8(ToCp1251("Axyz.txt Точки")), "Axyz.txt Точки");
    EXPECT_EQ(ReportLineToUtf8("     1     0    20     0 Дом"), "     1     0    20     0 Дом");
    EXPECT_TRUE(IsReportProblemLine(FromCp1251(BadCommandHeadLine())));
    EXPECT_FALSE(IsReportProblemLine("Axyz.txt Точки"));
}

// The checker's run is the run: the same report bytes, and every used record's values echo as the run's lines.
void ExpectSameReading(const std::string& lText)
{
    // Both input files must already be in the current folder. The real run goes first and leaves
    // its report there to be compared with the checker's.
    RecordingHost host;
    host.lText = lText;
    const RunEnd end = testing::RunOnHost(host).end;
    const std::string report = ReadBytes("Otvet.txt");
    // Removed once its bytes are kept, so that the later check for Otvet.txt tells whether the
    // checker wrote one and does not find the run's own.
    fs::remove("Otvet.txt");
    CheckOptions options;
    options.lText = lText;
    const CheckResult result = CheckFiles(options);
    EXPECT_EQ(result.end, end);
    // The checker holds its report in memory. Comparing it byte for byte covers the echoes, the
    // problem lines and the line ends together.
    EXPECT_EQ(result.report, report);
    EXPECT_FALSE(fs::exists("Otvet.txt"));
    // Each point record's four values, echoed as the report echoes them.
    const auto lines = testing::SplitReport(report);
    // The point echoes start at index 2 of the report's lines, so echoed - 2 is the number of
    // records compared so far.
    std::size_t echoed = 2;
    // Takes the flat list of values one record of four at a time, and ends at the first value of
    // Cmd.txt, at an incomplete record or at the end of the report.
    for (std::size_t v = 0; v + 3 < result.values.size() && result.values[v].file == "Axyz.txt" &&
                            echoed < lines.size() && result.pointsRead > 0;
         v += 4) {
        // The end record's four values are in the list too but are not a point used by the run.
        // With 5 points, echoed is 7 after the fifth, and the loop stops before comparing the end
        // record with whatever line comes next.
        if (static_cast<int>(echoed - 2) == result.pointsRead) break;
        const std::string echo = PointEchoLine(static_cast<std::int32_t>(result.values[v].value),
                                               result.values[v + 1].value, result.values[v + 2].value,
                                               result.values[v + 3].value, "");
        // The values carry no label, so the echo is made with an empty one and compared only with
        // the start of the report's line.
        EXPECT_EQ(lines[echoed].substr(0, echo.size()), echo);
        ++echoed;
    }
    // Without this count the loop could end early, or never run, and the comparison would still
    // pass.
    EXPECT_EQ(static_cast<int>(echoed - 2), result.pointsRead);
}

TEST(Check, ReadsAsTheRunOnTheExamplesAndGeneratedConstructions)
{
    for (const char* example : {"house", "corridor"}) {
        // The same files are read at zero, positive and negative L, as L changes the construction
        // but must not open a gap between checker and run.
        for (const char* lText : {"0", "40", "-15"}) {
            SCOPED_TRACE(std::string(example) + " L=" + lText);
            TempDir dir;
            const fs::path source = fs::path(ZORVANTA_SOURCE_DIR) / "examples" / example;
            dir.write("Axyz.txt", ReadBytes(source / "Axyz.txt"));
            dir.write("Cmd.txt", ReadBytes(source / "Cmd.txt"));
            ExpectSameReading(lText);
        }
    }
    // Generated constructions with coordinates in many forms, at and beyond full capacity.
    for (const int points : {5, 300, 2000}) {
        SCOPED_TRACE(points);
        TempDir dir;
        std::string axyz = "Generated\r\n";
        for (int i = 1; i <= points; ++i) {
            // y stays between 20 and 60, away from the plane y = 0 where command 1 would fault,
            // while x and z change sign and stay within 40 of zero.
            const double x = 40 * std::sin(1.3 * i), y = 40 + 20 * std::sin(0.7 * i), z = 40 * std::cos(2.9 * i);
            char line[160];
            // The form is picked by i % 3, so neighbouring records differ: point 1 has exponents
            // (x is 3.854233e+01), point 2 has signs and nine decimals, point 3 has plain
            // decimals. The three forms must take the same arguments in the same order, because
            // one snprintf call serves them all.
            const char* forms[] = {"%d %.4f %.4f %.4f p%d\r\n", "%d %.6e %.3E %.1f p%d\r\n", "%d %+.2f %.9f %.0f p%d\r\n"};
            std::snprintf(line, sizeof line, forms[i % 3], i, x, y, z, i);
            axyz += line;
        }
        // Four numbers and not a lone 0, since a record is read whole before its number can end
        // the list.
        axyz += "0 0 0 0\r\n";
        std::string cmd = "Generated\r\n1 1\r\n";
        // The first command is already in the text, so k starts at 2 and the file holds points + 2
        // commands: 2002 of them for 2000 points.
        for (int k = 2; k <= points + 2; ++k) {
            // Wraps the last two commands back to the first points. With 5 points, k = 6 gives
            // point 1 and k = 7 gives point 2, both built before, so they take the path for a
            // rebuilt point.
            const int built = (k - 1) % points + 1;
            if (k > points) cmd += "1 " + std::to_string(built) + " 1\r\n";
            else if (k % 2 == 0) cmd += "1 " + std::to_string(k) + " " + std::to_string(k - 1) + "\r\n";
            else cmd += "2 " + std::to_string(k) + " 1 2\r\n";
        }
        cmd += "0\r\n";
        dir.write("Axyz.txt", axyz);
        dir.write("Cmd.txt", cmd);
        // How the run ends is not fixed here: whatever the generated commands lead to, the checker
        // must reach the same end with the same report.
        ExpectSameReading("7");
    }
}

}  // namespace
}  // namespace zorvanta
