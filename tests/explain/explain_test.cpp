// The layer that explains a run: which points a position picks, a point's note and chain, why a run drew nothing,
// the words over an earlier picture, the L step, and the diagnostics as printed.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "check/check.h"
#include "explain/l_step.h"
#include "explain/nothing_drawn.h"
#include "explain/point_notes.h"
#include "explain/stale_words.h"
#include "input/input_source.h"
#include "run/run.h"

namespace zorvanta {
namespace {

// Runs the construction on texts held in memory. nullopt stands for a file that is not there,
// which is different from an empty text. lText goes in as raw text, so a test can hand over an L
// the run cannot read.
RunOutcome RunBytes(const std::optional<std::string>& points, const std::optional<std::string>& commands,
                    const std::string& lText = "0")
{
    const BytesInput files(points, commands);
    RunRequest request;
    // The request holds only a pointer, so files has to stay alive until RunConstruction returns;
    // as a local declared before the call it does.
    request.input = &files;
    request.lText = lText;
    // The tests read run.details (Find, notes, base chains), so the points are kept; none of them
    // looks at pixels, so the bitmap is not.
    request.keep.points = true;
    request.keep.bitmap = false;
    return RunConstruction(request);
}

// The column is fixed at 1 and the line defaults to 1, which is why the expected texts below read
// "Cmd.txt:3:1" or "L:1:1".
Diagnostic Make(const char* file, Severity severity, const char* text, int line = 1)
{
    return Diagnostic{file, line, 1, severity, text};
}

// The picture's dots: (number, X, Y, drawn).
Picture Dots(std::initializer_list<std::tuple<std::int32_t, std::int64_t, std::int64_t, bool>> dots)
{
    Picture picture;
    for (const auto& [number, X, Y, drawn] : dots) {
        PictureDot dot;
        dot.number = number;
        dot.X = X;
        dot.Y = Y;
        dot.drawn = drawn;
        // The order of the list is the order of the dots in the picture, and the pick falls back
        // on it when two distances are equal.
        picture.dots.push_back(dot);
    }
    return picture;
}

// The pick: a true distance (a corner of the page's old square of ±3 pixels is out), drawn points only, nearest
// first, each number once.
TEST(ExplainPick, DrawnPointsWithinReachNearestFirst)
{
    // Seen from (10, 10) the distances are 0, 4.24, 2, 1 (not drawn), 1, 4 and 4. With the reach
    // at 4 the pick is 1, 5, 3, 6: point 2 is too far, point 4 is not drawn, and the second dot of
    // point 1 adds nothing because its number is already taken at distance 0.
    const Picture picture = Dots({{1, 10, 10, true},
                                  {2, 13, 13, true},    // 4.24 away from (10, 10): within the old square, out of reach
                                  {3, 12, 10, true},    // 2 away
                                  {4, 10, 11, false},   // 1 away, not drawn (a pixel off the picture)
                                  {5, 11, 10, true},    // 1 away
                                  {1, 14, 10, true},    // point 1 built again, 4 away: once, at its nearest
                                  {6, 10, 14, true}});  // exactly at the reach
    // The reach is inclusive: reach 1 still takes point 5 at distance 1, and reach 0 takes a dot
    // exactly under the position. From (13, 13), points 3, 1 and 6 all lie at the square root of
    // 10 (3.16), and point 5 at 3.61. Point 1 is placed by its later dot at (14, 10), the nearer
    // of its two, so it follows point 3 in the tie.
    struct Case {
        double x, y, reach;
        std::vector<std::int32_t> picked;
    } cases[] = {
        {10, 10, kPickReach, {1, 5, 3, 6}},
        {10, 10, 1, {1, 5}},
        {13, 13, kPickReach, {2, 3, 1, 6, 5}},  // ties in the order drawn
        {100, 100, kPickReach, {}},
        {10, 10, 0, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " reach " << c.reach);
        // The whole vector is compared, so a wrong order or a repeated number fails as much as a
        // wrong point.
        EXPECT_EQ(PointsAt(picture, c.x, c.y, c.reach), c.picked);
    }
}

// The label of point 2 is in Windows-1251 bytes, so the notes have to decode it before they can
// show it as UTF-8.
const char* kHousePoints = "Points\n1 0 30 0 first\n2 20 30 0 \xCF\xE5\xF0\xE2\xE0\xFF\n3 0 30 5\n0\n";
const char* kHouseCommands = "Commands\n1 1\n  1 2 1  \r\n1 3 2\n0\n";

std::string FileText(const std::string& name)
{
    // Binary mode keeps the bytes as stored, line ends included. A file that cannot be opened
    // gives an empty string and no error here; the tests then assert that the run drew before they
    // go on.
    std::ifstream in(std::string(ZORVANTA_SOURCE_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ExplainNotes, TheNoteQuotesTheRunsPointAndItsLine)
{
    const RunOutcome run = RunBytes(std::string(kHousePoints), std::string(kHouseCommands));
    ASSERT_EQ(run.end, RunEnd::Drew);
    const InputLines lines = InputLines::Parse(std::string_view(kHouseCommands));
    ASSERT_EQ(lines.commandLines.size(), 5u);
    EXPECT_EQ(lines.commandLines[2], "  1 2 1  ");  // the CR before the LF dropped
    const BuiltPoint* two = run.details.Find(2);
    // Asserted, not expected, because the pointer is dereferenced on the next line.
    ASSERT_TRUE(two);
    // The pixel, like P and Q below, is taken from the run itself, so the test fixes the wording
    // of the note and not the numbers of the projection.
    const std::string pixel = std::to_string(two->X) + ", " + std::to_string(two->Y);
    // The label in Windows-1251, decoded; the line trimmed.
    EXPECT_EQ(PointNote(run.picture, run.details, lines, 2),
              "Point 2  \xD0\x9F\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB0\xD1\x8F\nx 20  y 30  z 0\nP " +
                  [&] { char t[64]; std::snprintf(t, sizeof t, "%.6g  Q %.6g", two->P, two->Q); return std::string(t); }() +
                  "  pixel " + pixel + "\nCmd.txt line 3: 1 2 1");
    // A number the run never built still gets a note, holding just the number. PointTip differs:
    // it returns an empty string for the same number, as checked at the end of this test.
    EXPECT_EQ(PointNote(run.picture, run.details, lines, 99), "Point 99");
    // The page's words for the same point, and for the first point and a command 2.
    const std::string tip = PointTip(run.picture, run.details, 2);
    EXPECT_EQ(tip.substr(0, tip.find('\n')), "point 2 \xD0\x9F\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB0\xD1\x8F");
    // Only the fixed words around P and Q are searched for, so their values are left open here.
    EXPECT_NE(tip.find("\n x y z 20 30 0\n P Q "), std::string::npos) << tip;
    EXPECT_NE(tip.find(" (before the fit)\n pixel " + pixel + "\n built by command 2 (Cmd.txt line 3): 1 2 1"),
              std::string::npos) << tip;
    // The first point has wording of its own: it is not called a command, though it has a line (2)
    // like the others.
    EXPECT_NE(PointTip(run.picture, run.details, 1).find("\n built by the first point (Cmd.txt line 2)"),
              std::string::npos);
    EXPECT_NE(PointTip(run.picture, run.details, 3).find("\n built by command 3 (Cmd.txt line 4): 1 3 2"),
              std::string::npos);
    // A command 2, in the house.
    const RunOutcome house = RunBytes(FileText("examples/house/Axyz.txt"), FileText("examples/house/Cmd.txt"));
    ASSERT_EQ(house.end, RunEnd::Drew);
    EXPECT_NE(PointTip(house.picture, house.details, 3).find("\n built by command 5 (Cmd.txt line 6): 2 3 2 4"),
              std::string::npos);
    EXPECT_EQ(PointTip(run.picture, run.details, 99), "");
}

// From 14 the walk takes its bases 13 and 11, then 12 and 2 from 13, then 1 from 11. Point 12
// leads back to 11 and point 2 back to 1, both already listed, so neither is added again. The
// result is 14, 13, 11, 12, 2, 1, with the start itself first.
TEST(ExplainNotes, TheChainWalksTheBasePointsBreadthFirstEachOnce)
{
    const RunOutcome run = RunBytes(FileText("examples/house/Axyz.txt"), FileText("examples/house/Cmd.txt"));
    ASSERT_EQ(run.end, RunEnd::Drew);
    // 14 from 13 and 11, 13 from 12 and 2, 11 from 1, 12 from 11, 2 from 1.
    EXPECT_EQ(BaseChain(run.details, 14), (std::vector<std::int32_t>{14, 13, 11, 12, 2, 1}));
    EXPECT_EQ(BaseChain(run.details, 1), (std::vector<std::int32_t>{1}));
    // A point that was not built has an empty chain, not a chain of its own number.
    EXPECT_EQ(BaseChain(run.details, 99), (std::vector<std::int32_t>{}));
}

// The one rule of why nothing was drawn, and its words for the window's hint, the batch runner's note and the sheet.
TEST(ExplainNothingDrawn, OneRuleForEveryProgram)
{
    // The hint raises the first letter of an ordinary sentence ("no Axyz.txt" becomes "No
    // Axyz.txt"), but a text that opens with a field's name, such as "i1 =", keeps it as written.
    const Diagnostic pointsError = Make("Axyz.txt", Severity::Error, "no Axyz.txt in /tmp/x");
    const Diagnostic fieldError = Make("Cmd.txt", Severity::Error, "i1 = 99 is not a point of Axyz.txt (1 to 3): the run stops", 3);
    const Diagnostic crWarning = Make("Cmd.txt", Severity::Warning, "4 lines end in CR alone");
    const Diagnostic pointsWarning = Make("Axyz.txt", Severity::Warning, "a label cut at its 80th byte");
    const Diagnostic note = Make("Cmd.txt", Severity::Note, "the highest point number read from Axyz.txt is 3");
    // The choice the cases pin down: with an error, a warning of the same file listed before it
    // wins, otherwise the error; with no error, the first warning; with notes alone, null. For
    // example, in {pointsWarning, crWarning, fieldError} the error is in Cmd.txt, so the Axyz.txt
    // warning is passed over and crWarning is chosen. An empty hint in a row means the hint is not
    // checked there, not that it should be empty.
    struct Case {
        const char* what;
        std::vector<Diagnostic> diagnostics;
        const Diagnostic* why;
        std::string hint;
    } cases[] = {
        {"nothing found", {note}, nullptr, "Nothing drawn \u2014 right-click for Problems"},
        {"an error", {note, pointsError}, &pointsError, "No Axyz.txt in /tmp/x \u2014 right-click for Problems"},
        {"a field's name keeps its case", {fieldError, note}, &fieldError,
         "i1 = 99 is not a point of Axyz.txt (1 to 3): the run stops \u2014 right-click for Problems"},
        {"a warning of the same file before the error", {pointsWarning, crWarning, fieldError}, &crWarning,
         "4 lines end in CR alone \u2014 right-click for Problems"},
        {"a warning of another file before the error", {pointsWarning, fieldError}, &fieldError, ""},
        {"a warning after the error", {fieldError, crWarning}, &fieldError, ""},
        {"warnings alone: the first", {pointsWarning, crWarning}, &pointsWarning,
         "A label cut at its 80th byte \u2014 right-click for Problems"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Diagnostic* why = WhyNothingDrawn(c.diagnostics);
        // Both must be null or both set, and the test stops otherwise, so the dereference that
        // follows is never of a null pointer.
        ASSERT_EQ(why == nullptr, c.why == nullptr);
        // Compared by value: the vector holds copies, so the pointer returned cannot equal the
        // address of the local diagnostic.
        if (why) { EXPECT_EQ(*why, *c.why); }
        if (!c.hint.empty()) { EXPECT_EQ(NothingDrawnHint(c.diagnostics), c.hint); }
        const std::string tail = "; zorvanta-batch --check explains the files line by line";
        // With no reason found the bracketed part is dropped and the note runs straight on to its
        // tail.
        EXPECT_EQ(NothingDrawnNote(c.diagnostics, "dir"),
                  "zorvanta-batch: note: the run drew no point" +
                      (why ? " (" + FormatDiagnostic(*why, "dir") + ")" : std::string()) + tail);
        EXPECT_EQ(NothingDrawnLine(c.diagnostics), why ? FormatDiagnostic(*why) : std::string());
    }
    // Bytes that are not UTF-8 and control characters are escaped by the one rule.
    EXPECT_EQ(NothingDrawnHint({Make("Axyz.txt", Severity::Error, "no Axyz.txt in /d\xff\t")}),
              "No Axyz.txt in /d\\xFF\\t \u2014 right-click for Problems");
}

TEST(ExplainNothingDrawn, FromTheCheckerOnRealFiles)
{
    struct Case {
        const char* what;
        std::optional<std::string> points, commands;
        std::string lText;
        std::string line;  // the why as --check prints it
    } cases[] = {
        {"no files", std::nullopt, std::nullopt, "0", "Axyz.txt:1:1: error: no Axyz.txt"},
        {"a command on a point not there", std::string("P\n1 0 0 0\n2 1 1 1\n0\n"), std::string("C\n1 1\n1 99 1\n0\n"),
         "0", "Cmd.txt:3:3: error: i1 = 99"},
        {"an L the run cannot read", std::string("P\n1 0 0 0\n2 1 1 1\n0\n"), std::string("C\n1 1\n1 2 1\n0\n"), "2.5",
         "L:1:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string line =
            NothingDrawnLine(CheckedDiagnostics(BytesInput(c.points, c.commands), c.lText, kDesignControlSize));
        // rfind with position 0 can match only at the very start, so a result of 0 means that the
        // line begins with c.line.
        EXPECT_EQ(line.rfind(c.line, 0), 0u) << "[" << line << "]";
    }
}

TEST(ExplainStale, TheWordsOverAnEarlierPicture)
{
    // The wording blames L only when the first argument says the text is the same and the two L
    // values differ. If the text changed, or both values are equal, it speaks of an earlier text,
    // as the other three calls show.
    EXPECT_EQ(StaleWords(true, "0", "x", "error_box"),
              "This picture is of an earlier L (0): with the same text, the L now set (\"x\") drew none (its run "
              "ended with an error box).");
    EXPECT_EQ(StaleWords(false, "0", "x", "parallel"),
              "This picture is of an earlier text: the text now on the left drew none (its run stopped at parallel "
              "lines).");
    EXPECT_EQ(StaleWords(true, "5", "5", "fatal"),
              "This picture is of an earlier text: the text now on the left drew none (its run stopped at a bad "
              "input file).");
    // An ending with no phrase of its own falls back to "no picture".
    EXPECT_EQ(StaleWords(false, "5", "5", "drew"),
              "This picture is of an earlier text: the text now on the left drew none (no picture).");
}

// The step from L as the run reads it.
TEST(ExplainLStep, FromTheTextAsTheRunReadsIt)
{
    // next is nullopt when the text is refused and no step is made. At the limits both next and
    // why are set: -2147483640 less 10 would be -2147483650, so the step stops at -2147483648 and
    // says so. Hexadecimal input comes back in decimal ("$ff" plus 10 is 255 + 10 = 265). Blanks
    // before the number are accepted, a blank after it is not.
    struct Case {
        const char* text;
        std::int32_t delta;
        std::optional<std::string> next;
        std::string why;  // the start of what is said; empty: nothing
    } cases[] = {
        {"0x10", 1, "17", ""},
        {"0X10", -1, "15", ""},
        {"$ff", 10, "265", ""},
        {"x10", 1, "17", ""},
        {"  7", -10, "-3", ""},
        {"-5", 1, "-4", ""},
        {"0xFFFFFFFF", 1, "0", ""},  // the 32 bits of -1, as the run reads them
        {"1e2", 1, std::nullopt, "''1e2'' is not a valid integer value: the run reads no whole number in it"},
        {"2.5", 1, std::nullopt, "''2.5'' is not a valid integer value: the run reads no whole number in it"},
        {"abc", -1, std::nullopt, "''abc'' is not a valid integer value"},
        {"", 1, std::nullopt, "'''' is not a valid integer value"},
        {"7 ", 1, std::nullopt, "''7 '' is not a valid integer value"},
        {"99999999999", 1, std::nullopt,
         "''99999999999'' is not a valid integer value: a whole number beyond 32 bits (-2147483648 to 2147483647)"},
        {"0x123456789", 1, std::nullopt, "''0x123456789'' is not a valid integer value: a whole number beyond 32 bits"},
        {"2147483647", 1, "2147483647", "L stops at 2147483647, the highest whole number of 32 bits"},
        {"-2147483640", -10, "-2147483648", "L stops at -2147483648, the lowest whole number of 32 bits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" by " << c.delta);
        const LStep step = StepL(c.text, c.delta);
        EXPECT_EQ(step.text, c.next);
        // An empty why needs its own comparison: every string starts with the empty one, so the
        // prefix check below would pass on any message.
        if (c.why.empty()) { EXPECT_EQ(step.why, ""); }
        else { EXPECT_EQ(step.why.rfind(c.why, 0), 0u) << step.why; }
        // Where the step went, the run reads the new text as that number.
        if (step.text) { EXPECT_EQ(RunBytes(std::nullopt, std::nullopt, *step.text).L, std::stoi(*step.text)); }
        else { EXPECT_EQ(RunBytes(std::nullopt, std::nullopt, c.text).L, std::nullopt); }
    }
}

// The diagnostics printed once: --check's lines and its JSON, the page's with each line beside its object.
TEST(ExplainDiagnostics, PrintedOnce)
{
    // The quotes and the tab in the first text are there to tell the two forms of output apart;
    // the second diagnostic belongs to L, which is not a file in a folder.
    const std::vector<Diagnostic> diagnostics{Make("Cmd.txt", Severity::Error, "a \"b\"\t", 3),
                                              Make("L", Severity::Note, "c")};
    // The tab is printed as a backslash and a t, while the quotes stand as they are. The folder
    // goes before Cmd.txt but not before L.
    EXPECT_EQ(DiagnosticLines(diagnostics, "d"), "d/Cmd.txt:3:1: error: a \"b\"\\t\nL:1:1: note: c\n");
    EXPECT_EQ(DiagnosticLines({}), "");
    // The JSON escapes the text already made printable, so the tab's backslash is doubled; a JSON
    // reader gets back the same words as the plain line shows.
    EXPECT_EQ(DiagnosticsJson(diagnostics, "d"),
              "[\n  {\"file\": \"d/Cmd.txt\", \"line\": 3, \"column\": 1, \"severity\": \"error\", \"text\": "
              "\"a \\\"b\\\"\\\\t\"},\n  {\"file\": \"L\", \"line\": 1, \"column\": 1, \"severity\": \"note\", "
              "\"text\": \"c\"}\n]\n");
    // The third argument adds the complete printed line to each object as "formatted"; with an
    // empty folder the file name stands alone, with no slash before it.
    EXPECT_EQ(DiagnosticsJson(diagnostics, "", true),
              "[\n  {\"file\": \"Cmd.txt\", \"line\": 3, \"column\": 1, \"severity\": \"error\", \"text\": "
              "\"a \\\"b\\\"\\\\t\", \"formatted\": \"Cmd.txt:3:1: error: a \\\"b\\\"\\\\t\"},\n  {\"file\": \"L\", "
              "\"line\": 1, \"column\": 1, \"severity\": \"note\", \"text\": \"c\", \"formatted\": \"L:1:1: note: "
              "c\"}\n]\n");
}

}  // namespace
}  // namespace zorvanta
