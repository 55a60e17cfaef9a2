// The command file "Cmd.txt": the commands and their checks, the end of the list and the full command table.
#include "input/command_file.h"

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

// Runs the command reader on small command files and holds its report lines, messages, end state
// and command table against expected values. ReadCommandFile prepares a workspace and returns the
// result of the run; Section puts the section's two opening lines before the lines a case expects.
// The cases fix the reader's order of work: title line, range check, echo line, built check, then
// the next command. A command with a bad number gets a separate block in place of its echo line,
// while an unbuilt base point is reported after the echo. A command still pending when the file
// ends is neither echoed nor stored.
const std::string kHeading = Cp1251("Cmd.txt  Команды");
// Used twice: at the top of the section, and again inside the block that reports a bad command.
// The fields are six wide, like the numbers below them.
const std::string kColumns = "   Cmd    i1    i2    i3";
const std::string kBadHead = Cp1251("Неправильный номер команды или точки:");
const std::string kUnbuiltI2 = Cp1251("Точка с номером i2 не построена и не может использлваться при вычислении i1");
const std::string kUnbuiltI3 = Cp1251("Точка с номером i3 не построена и не может использоваться при вычислении i1");
// The only one of these texts after which reading goes on to the next command; the bad-head and
// unbuilt lines go with a fatal stop.
const std::string kRebuilt = Cp1251("Точка с номером i1 будет построена повторно. Программа продолжит работу.");
const std::string kTableFull = Cp1251("Заполнен массив команд Cmdnmax = 2000");
const std::string kNoEndBox = Message(kNoCommandEndMessage);
const std::string kRebuiltBox = Message(kRebuiltPointMessage);
const std::string kTableFullBox = Message(kCommandTableFullMessage);
// The order counts: the message box comes first, then the exit with code 0. One case table also
// compares with this list to tell fatal cases from the others.
const Lines kFatal = {Message(kProgramStoppedMessage), "exit: 0"};

// Reads `file` as "Cmd.txt" after a point file that gave `Np`.
StageRun ReadCommandFile(const TempDir& dir, std::optional<std::string_view> file, std::int32_t Np = 10)
{
    // The point reader is not run here, so Np is set by hand in the workspace before ReadCommands
    // starts. It is the upper limit for i1, i2 and i3: with the default 10, point 10 is accepted
    // and 11 is a bad number.
    return testing::RunStage(dir, kCommandFileName, file, ReadCommands, [Np](Workspace& ws) {
        ws.Np = Np;
        ws.Built.fill(1);  // left over from nothing: the reader must clear it
    });
}

// The two opening lines are expected even when the file is missing or empty, so an empty body
// still gives a two-line section.
Lines Section(const Lines& body)
{
    Lines lines{kHeading, kColumns};
    lines.insert(lines.end(), body.begin(), body.end());
    return lines;
}

// Echo lines end with a space, while the line in a bad-command block does not. An unread i2 or i3
// is echoed as 0, as in the first line, where the command has only Cmd and i1.
const Lines kExampleEcho = {
    "     1     1     0     0 ",
    "     1     2     1     0 ",
    "     1     3     1     0 ",
    "     2     4     2     3 ",
};

TEST(ReadCommands, Example)
{
    TempDir dir;
    // The first command is read as two numbers, later ones as three, and those with Cmd 2 as four.
    // With Np = 4 the last command builds the highest point allowed.
    const StageRun run = ReadCommandFile(dir, "Construction\n1 1\n1 2 1\n1 3 1\n2 4 2 3\n0\n", 4);
    EXPECT_EQ(run.end, ReadEnd::Done);
    EXPECT_EQ(run.lines, Section(kExampleEcho));
    EXPECT_TRUE(run.events.empty());
    const Workspace& ws = *run.ws;
    // An ASSERT, because the loop below reads entries 1 to 4 and they mean nothing if fewer
    // commands were stored.
    ASSERT_EQ(ws.Cmdn, 4);
    struct Command { std::int32_t Cmd, i1, i2, i3; };
    const Command table[] = {{1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 1, 0}, {2, 4, 2, 3}};
    // The workspace arrays count from 1 and the local table from 0, hence k - 1 in the
    // comparisons.
    for (std::int32_t k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(ws.Cmd[k], table[k - 1].Cmd);
        EXPECT_EQ(ws.i1[k], table[k - 1].i1);
        EXPECT_EQ(ws.i2[k], table[k - 1].i2);
        EXPECT_EQ(ws.i3[k], table[k - 1].i3);
    }
    // The workspace starts with Built filled with 1, so the zeros above point 4 show that the
    // reader cleared the array before marking its own points.
    for (std::int32_t i = 1; i <= ws.Npmax; ++i) ASSERT_EQ(ws.Built[i], i <= 4 ? 1 : 0) << "point " << i;
}

TEST(ReadCommands, EndOfTheList)
{
    const std::string example = "Construction\n1 1\n1 2 1\n1 3 1\n2 4 2 3\n";
    // Here `echo` serves three checks: the report lines, the number of stored commands and the
    // number of built points. That works only while the commands a case expects to be stored build
    // different points.
    struct Case {
        const char* what;
        std::optional<std::string> file;
        Lines echo;
        bool box;  // the command pending at the end of the file is lost with the box
    };
    // An empty last line ends the list like a 0, but empty lines before a further command are
    // skipped. A word in place of Cmd also ends it. Without any of these, the last command is
    // dropped: four commands and no end record leave three. The byte 0x1a ends the file when it
    // stands after the title, so in "1 2 1\n\x1a" command 1 2 1 is still pending and lost; within
    // the title it has no such effect.
    const Case cases[] = {
        {"end record", example + "0\n", kExampleEcho, false},
        {"end record without line end", example + "0", kExampleEcho, false},
        {"end record with values", example + "0 7 7 7\n1 5 1\n", kExampleEcho, false},
        {"CR LF line ends", "Construction\r\n1 1\r\n1 2 1\r\n1 3 1\r\n2 4 2 3\r\n0\r\n", kExampleEcho, false},
        {"empty line for the end record", example + "\n", kExampleEcho, false},
        {"blank line for the end record", example + "  \t\n", kExampleEcho, false},
        {"a word ends the list", "Construction\n1 1\n1 2 1\nEND\n1 3 1\n0\n", {kExampleEcho[0], kExampleEcho[1]},
         false},
        {"no end record", example, {kExampleEcho[0], kExampleEcho[1], kExampleEcho[2]}, true},
        {"no end record, no line end", "Construction\n1 1\n1 2 1\n1 3 1\n2 4 2 3",
         {kExampleEcho[0], kExampleEcho[1], kExampleEcho[2]}, true},
        {"first command only", "Construction\n1 1\n", {}, true},
        {"first command only, no line end", "Construction\n1 1", {}, true},
        {"first command and end record", "Construction\n1 1\n0\n", {kExampleEcho[0]}, false},
        {"end record first", "Construction\n0\n1 1\n0\n", {}, false},
        {"end record first, last line", "Construction\n0", {}, false},
        {"missing file", std::nullopt, {}, false},
        {"empty file", "", {}, false},
        {"title only", "Construction\n", {}, false},
        {"CR-only line ends: one line", "Construction\r1 1\r1 2 1\r0\r", {}, false},
        {"byte order mark in the title", "\xef\xbb\xbf" "Construction\n1 1\n1 2 1\n1 3 1\n2 4 2 3\n0\n", kExampleEcho,
         false},
        {"long title", std::string(90, '1') + " 1 1\n1 1\n0\n", {kExampleEcho[0]}, false},
        {"empty lines between commands", "Construction\n\n1 1\n\n1 2 1\n\n\n1 3 1\n\n0\n",
         {kExampleEcho[0], kExampleEcho[1], kExampleEcho[2]}, false},
        {"end mark after a command", "Construction\n1 1\n1 2 1\n\x1a" "1 3 1\n0\n", {kExampleEcho[0]}, true},
        {"end mark after the first command", "Construction\n1 1\n\x1a" "1 2 1\n0\n", {}, true},
        {"end mark in the title", "Constr\x1a" "uction\n1 1\n0\n", {kExampleEcho[0]}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, so that the missing-file case does not find the command
        // file of the case before it.
        TempDir dir;
        // A missing file and an empty one are separate cases, so the optional is passed on as
        // such. The view points into the case's own string, which outlives the call.
        const StageRun run =
            ReadCommandFile(dir, c.file ? std::optional<std::string_view>(*c.file) : std::nullopt, 4);
        EXPECT_EQ(run.end, ReadEnd::Done);
        EXPECT_EQ(run.lines, Section(c.echo));
        EXPECT_EQ(run.events, c.box ? Lines{kNoEndBox} : Lines{});
        EXPECT_EQ(run.ws->Cmdn, static_cast<std::int32_t>(c.echo.size()));
        // Counts over the whole array rather than up to Np, so a mark left on a higher point would
        // show as well.
        std::int32_t built = 0;
        for (std::int32_t i = 1; i <= kNpmax; ++i) built += run.ws->Built[i];
        EXPECT_EQ(built, static_cast<std::int32_t>(c.echo.size()));
    }
}

TEST(ReadCommands, CommandLayout)
{
    struct Case { const char* what; std::string commands; Lines echo; };
    // Surplus numbers on a line are ignored: "1 7 9" as the first command gives only Cmd 1 and i1
    // 7. Missing ones are taken from the lines that follow, so "2", an empty line and "1" make the
    // command 2 1. Of a malformed number the usable part counts: "2.5 1x" reads as 2 and 1.
    const Case cases[] = {
        {"first command with three numbers", "1 7 9\n1 2 7\n", {"     1     7     0     0 ", "     1     2     7     0 "}},
        {"command 1 with four numbers", "1 1\n1 2 1 5\n", {kExampleEcho[0], "     1     2     1     0 "}},
        // i3 comes from the first number of the next line; the rest of that line is skipped.
        {"command 2 with three numbers", "1 1\n1 2 1\n2 3 1\n2 4 1 1\n1 5 3\n",
         {kExampleEcho[0], "     1     2     1     0 ", "     2     3     1     2 ", "     1     5     3     0 "}},
        {"numbers across lines", "2\n\n1\n1 2\t1\r\n2 3\n2\n1 trailing words\n",
         {"     2     1     0     0 ", "     1     2     1     0 ", "     2     3     2     1 "}},
        {"malformed numbers", "2.5 1x\n1.9 $2 1;\n", {"     2     1     0     0 ", "     1     2     1     0 "}},
        {"point numbers up to Np", "1 10\n1 9 10\n2 8 10 9\n",
         {"     1    10     0     0 ", "     1     9    10     0 ", "     2     8    10     9 "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // The end record is added here, so the last command of a case is followed by something and
        // does not get lost as pending.
        const StageRun run = ReadCommandFile(dir, "Title\n" + c.commands + "0\n");
        EXPECT_EQ(run.end, ReadEnd::Done);
        EXPECT_EQ(run.lines, Section(c.echo));
        EXPECT_TRUE(run.events.empty());
    }
}

TEST(ReadCommands, BadCommandBlockCarriesTheValuesAsRead)
{
    // `before` holds the echo lines of the good commands ahead of the bad one, and `bad` the
    // numbers as the reader had them when it stopped.
    struct Case { const char* what; std::string commands; std::int32_t Np; Lines before; std::string bad; };
    // Numbers the reader did not take show as 0: "-1 1 5 5" as first command gives -1 1 0 0, and a
    // later "3 2 1 7" gives 3 2 1 0, since i3 is read for Cmd 2 alone. A value too large for 32
    // bits becomes 2147483647. Values wider than six characters are printed in full, so that one
    // runs into the 1 before it.
    const Case cases[] = {
        {"first Cmd 3", "3 1\n", 10, {}, "     3     1     0     0"},
        {"first Cmd -1", "-1 1 5 5\n", 10, {}, "    -1     1     0     0"},
        {"first i1 0", "1 0\n", 10, {}, "     1     0     0     0"},
        {"first i1 Np + 1", "2 11\n", 10, {}, "     2    11     0     0"},
        {"no points", "1 1\n", 0, {}, "     1     1     0     0"},
        {"later Cmd 3", "1 1\n3 2 1 7\n", 10, {kExampleEcho[0]}, "     3     2     1     0"},
        {"later Cmd -1", "1 1\n-1 2 1 7\n", 10, {kExampleEcho[0]}, "    -1     2     1     0"},
        {"later Cmd 0x10", "1 1\n0x10 2 1\n", 10, {kExampleEcho[0]}, "    16     2     1     0"},
        {"later i1 Np + 1", "1 1\n1 11 1\n", 10, {kExampleEcho[0]}, "     1    11     1     0"},
        {"later i1 negative", "1 1\n2 -4 1 1\n", 10, {kExampleEcho[0]}, "     2    -4     1     1"},
        {"i2 0", "1 1\n1 2 0\n", 10, {kExampleEcho[0]}, "     1     2     0     0"},
        {"i2 Np + 1", "1 1\n1 2 11\n", 10, {kExampleEcho[0]}, "     1     2    11     0"},
        {"i2 missing: a word", "1 1\n1 2 END\n", 10, {kExampleEcho[0]}, "     1     2     0     0"},
        {"i3 0", "1 1\n1 2 1\n2 3 1 0\n", 10, {kExampleEcho[0], "     1     2     1     0 "}, "     2     3     1     0"},
        {"i3 negative", "1 1\n2 3 1 -5\n", 10, {kExampleEcho[0]}, "     2     3     1    -5"},
        {"i3 Np + 1", "1 1\n2 3 1 11\n", 10, {kExampleEcho[0]}, "     2     3     1    11"},
        {"beyond 32 bits", "1 1\n1 99999999999 1\n", 10, {kExampleEcho[0]}, "     12147483647     1     0"},
        {"wide values", "1 1\n-1234567 2 1\n", 10, {kExampleEcho[0]}, "-1234567     2     1     0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const StageRun run = ReadCommandFile(dir, "Title\n" + c.commands + "0\n", c.Np);
        EXPECT_EQ(run.end, ReadEnd::FatalStop);
        Lines expected = c.before;
        // The bad command has no echo line of its own; its numbers stand under a repeated column
        // line after the head.
        expected.insert(expected.end(), {kBadHead, kColumns, c.bad});
        EXPECT_EQ(run.lines, Section(expected));
        EXPECT_EQ(run.events, kFatal);
    }
}

TEST(ReadCommands, BasePointsMustBeBuiltBefore)
{
    struct Case { const char* what; std::string commands; Lines after; Lines events; };
    // Both bases are checked before i1 is marked as built, i2 ahead of i3. So "1 2 2" stops when
    // point 2 is new, while "1 1 1" after "1 1" passes and only warns that point 1 is built again.
    // With both bases unbuilt, as in "2 3 4 5", i2 alone is reported. The same point may serve as
    // i2 and i3.
    const Case cases[] = {
        // i2 built only by a later command.
        {"i2 built further down", "1 1\n1 2 3\n1 3 1\n", {"     1     2     3     0 ", kUnbuiltI2}, kFatal},
        {"i1 equal to an unbuilt i2", "1 1\n1 2 2\n", {"     1     2     2     0 ", kUnbuiltI2}, kFatal},
        {"i1 equal to a built i2", "1 1\n1 1 1\n", {"     1     1     1     0 ", kRebuilt}, {kRebuiltBox}},
        {"i3 built further down", "1 1\n1 2 1\n2 4 2 3\n1 3 1\n",
         {"     1     2     1     0 ", "     2     4     2     3 ", kUnbuiltI3}, kFatal},
        {"i3 equal to its own unbuilt i1", "1 1\n2 3 1 3\n", {"     2     3     1     3 ", kUnbuiltI3}, kFatal},
        {"i3 equal to its own i1 built before", "1 1\n1 3 1\n2 3 1 3\n",
         {"     1     3     1     0 ", "     2     3     1     3 ", kRebuilt}, {kRebuiltBox}},
        {"i3 the first command's point", "1 1\n2 3 1 1\n", {"     2     3     1     1 "}, {}},
        {"both unbuilt: i2 first", "1 1\n2 3 4 5\n", {"     2     3     4     5 ", kUnbuiltI2}, kFatal},
        {"i2 unbuilt and i1 built", "1 1\n1 1 2\n", {"     1     1     2     0 ", kUnbuiltI2}, kFatal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const StageRun run = ReadCommandFile(dir, "Title\n" + c.commands + "0\n");
        EXPECT_EQ(run.end, c.events == kFatal ? ReadEnd::FatalStop : ReadEnd::Done);
        // The cases all begin with the command "1 1", so its echo line is added here and `after`
        // starts with the second command.
        Lines expected{kExampleEcho[0]};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(run.lines, Section(expected));
        EXPECT_EQ(run.events, c.events);
    }
}

TEST(ReadCommands, RebuiltPointsStayInTheTable)
{
    TempDir dir;
    // Point 5 is built by commands 2, 4 and 5. The two repeats each give a report line and a box,
    // and the earlier entries are kept, so Cmdn is 5 and not 3.
    const StageRun run = ReadCommandFile(dir, "Title\n1 1\n1 5 1\n1 2 1\n1 5 2\n2 5 1 2\n0\n");
    EXPECT_EQ(run.end, ReadEnd::Done);
    EXPECT_EQ(run.lines, Section({kExampleEcho[0], "     1     5     1     0 ", "     1     2     1     0 ",
                                  "     1     5     2     0 ", kRebuilt, "     2     5     1     2 ", kRebuilt}));
    EXPECT_EQ(run.events, (Lines{kRebuiltBox, kRebuiltBox}));
    EXPECT_EQ(run.ws->Cmdn, 5);
    // Entry 4 holds the second way of building point 5, from point 2, showing that a repeat gets a
    // new entry and does not overwrite entry 2.
    EXPECT_EQ(run.ws->i1[4], 5);
    EXPECT_EQ(run.ws->i2[4], 2);
    EXPECT_EQ(run.ws->i3[5], 2);
}

// A file of `count` commands after the title: "1 1", then "1 k 1" for k = 2, 3, ... (every point 1..2000).
std::string ManyCommands(std::int32_t count)
{
    // No end record is added, so callers choose what follows. Since k differs from line to line,
    // no point is built twice and no rebuilt warning mixes with the messages under test.
    std::string file = "Title\n1 1\n";
    for (std::int32_t k = 2; k <= count; ++k) file += "1 " + std::to_string(k) + " 1\n";
    return file;
}

TEST(ReadCommands, FullCommandTable)
{
    struct Case { const char* what; std::string file; std::int32_t Cmdn; bool full; Lines events; };
    // The table counts as full once command 2000 is stored, even if the end record comes next.
    // Reading stops there, so a missing end record after it gives no second box. If the file ends
    // right after command 2000, that command is still pending: 1999 are stored and the table is
    // not full.
    const Case cases[] = {
        {"2000 commands and the end record", ManyCommands(2000) + "0\n", 2000, true, {kTableFullBox}},
        // The 2001st is never looked at: were it checked, it would be a bad command.
        {"2001 commands and the end record", ManyCommands(2000) + "9 9 9\n0\n", 2000, true, {kTableFullBox}},
        {"2001 commands, the last one pending", ManyCommands(2000) + "9 9 9\n", 2000, true, {kTableFullBox}},
        {"2000 commands, the last one pending", ManyCommands(2000), 1999, false, {kNoEndBox}},
        {"1999 commands and the end record", ManyCommands(1999) + "0\n", 1999, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const StageRun run = ReadCommandFile(dir, c.file, 2000);
        EXPECT_EQ(run.end, ReadEnd::Done);
        EXPECT_EQ(run.ws->Cmdn, c.Cmdn);
        // Heading and column line, one line per stored command, and the table-full line if there
        // is one. It is an ASSERT because the checks below index into these lines.
        ASSERT_EQ(run.lines.size(), 2u + c.Cmdn + (c.full ? 1 : 0));
        // Rebuilds the echo of the last stored command by padding its number to six characters:
        // 2000 has four digits and gets two spaces, giving "     1  2000     1     0 ".
        const std::string last = "     1" + std::string(6 - std::to_string(c.Cmdn).size(), ' ') +
                                 std::to_string(c.Cmdn) + "     1     0 ";
        // Command k stands at index 1 + k, after the heading at 0 and the column line at 1.
        EXPECT_EQ(run.lines[1 + c.Cmdn], last);
        if (c.full) {
            EXPECT_EQ(run.lines.back(), kTableFull);
        }
        EXPECT_EQ(run.events, c.events);
        EXPECT_EQ(run.ws->Built[2000], c.Cmdn == 2000 ? 1 : 0);
    }
}

}  // namespace
}  // namespace zorvanta
