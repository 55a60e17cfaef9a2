// zorvanta-batch --compare and --steps as a user runs them: the files read back by their readers (xmllint, cairo's
// PNG reader, pdftoppm, giflib), the run's own files byte for byte as a plain run's, and the exit statuses.
#include <cairo.h>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "compare/compare.h"
#include "compare/steps.h"
#include "input/input_source.h"
#include "run/run.h"
#include "sweep/sheet_files.h"
#include "tests/support/decoded_png.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_output.h"

namespace zorvanta {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;

struct Outcome {
    int status;
    std::string errors;
    std::string output;
};

Outcome RunBatch(const TempDir& dir, const std::string& arguments)
{
    const std::string command =
        std::string("'") + ZORVANTA_BATCH + "' " + arguments + " </dev/null >batch.out 2>batch.err";
    const int raw = std::system(command.c_str());
    Outcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.read("batch.err"), dir.read("batch.out")};
    fs::remove(dir.path() / "batch.err");
    fs::remove(dir.path() / "batch.out");
    return outcome;
}

using testing::Tool;

std::string XPath(const std::string& file, const std::string& expression)
{
    return Tool(std::string(XMLLINT) + " --xpath \"" + expression + "\" " + file).first;
}

void WriteExample(const TempDir& dir, const std::string& name)
{
    const fs::path from = fs::path(ZORVANTA_SOURCE_DIR) / "examples" / name;
    dir.write("Axyz.txt", ReadBytes(from / "Axyz.txt"));
    dir.write("Cmd.txt", ReadBytes(from / "Cmd.txt"));
}

// The run the batch runner makes, here in memory on the folder's files.
RunOutcome InMemory(const TempDir& dir, const std::string& lText, bool nomera)
{
    const BytesInput input(dir.read("Axyz.txt"), dir.read("Cmd.txt"));
    RunRequest request;
    request.input = &input;
    request.lText = lText;
    request.nomera = nomera;
    request.report = ReportTo::None;
    request.keep.points = true;
    return RunConstruction(request);
}

using Pixels = testing::DecodedPng;
using testing::DecodePng;

bool Near(std::uint32_t a, std::uint32_t b, int by)
{
    for (const int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > by) return false;
    return true;
}

// The SVG file without the layers named, each "<g id="NAME" ...>...</g>\n" at the top level.
std::string WithoutLayers(std::string svg, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        const std::size_t from = svg.find("<g id=\"" + name + "\"");
        if (from == std::string::npos) continue;
        // The layer's groups nest one deep: its end is the "</g>\n</g>\n" of its last inner layer, or its own.
        std::size_t depth = 0, at = from;
        do {
            const std::size_t open = svg.find("<g ", at + 1);
            const std::size_t close = svg.find("</g>", at + 1);
            if (open < close) {
                ++depth;
                at = open;
            } else {
                at = close;
                if (depth-- == 0) break;
            }
        } while (true);
        svg.erase(from, at + 5 - from);
    }
    return svg;
}

class BatchCompare : public ::testing::Test {
protected:
    void SetUp() override { WriteExample(dir, "corridor"); }
    TempDir dir;
};

// The overlay in every kind of file, the table, and the run's report and OtvetBMP.bmp exactly a plain run's.
TEST_F(BatchCompare, OverlayFilesAndTheRunsOwnFiles)
{
    const Outcome plain = RunBatch(dir, "-L 40 --nomera --bmp --svg p.svg --png p.png");
    ASSERT_EQ(plain.status, 0) << plain.errors;
    const std::string report = dir.read("Otvet.txt"), bmp = dir.read("OtvetBMP.bmp");
    fs::remove(dir.path() / "Otvet.txt");
    fs::remove(dir.path() / "OtvetBMP.bmp");

    const Outcome outcome =
        RunBatch(dir, "-L 40 --nomera --bmp --compare 0 --arrows --svg o.svg --png o.png --pdf o.pdf --moves m.csv");
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(dir.read("Otvet.txt"), report);
    EXPECT_EQ(dir.read("OtvetBMP.bmp"), bmp);

    // The same comparison made here, from two runs of the same files.
    const RunOutcome first = InMemory(dir, "40", true), second = InMemory(dir, "0", true);
    const auto compared = Compare(first, second, kDesignControlSize);
    ASSERT_TRUE(std::holds_alternative<Comparison>(compared));
    const Comparison& c = std::get<Comparison>(compared);

    // SVG: valid; the ghost and the moves under the four layers; every id in the ghost prefixed; the picture's own
    // file once they are taken out.
    EXPECT_EQ(Tool(std::string(XMLLINT) + " --noout o.svg"), std::make_pair(std::string(), 0));
    EXPECT_EQ(XPath("o.svg", "/*[local-name()='svg']/*[local-name()='g']/@id"),
              " id=\"ghost\"\n id=\"moves\"\n id=\"points\"\n id=\"solid-lines\"\n id=\"dotted-lines\"\n"
              " id=\"numbers\"\n");
    EXPECT_EQ(XPath("o.svg", "count(//*[@id='ghost']//*[@id and not(starts-with(@id, 'ghost-'))])"), "0\n");
    EXPECT_EQ(XPath("o.svg", "count(//*[@id='ghost-points']/*)"), std::to_string(c.ghost.dots.size()) + "\n");
    // At L = 0 the corridor runs far past the picture: those ghost points are cut off.
    EXPECT_LT(c.ghost.dots.size() + 10, first.picture.dots.size());
    EXPECT_EQ(XPath("o.svg", "count(//*[@id='ghost-solid-lines']/*) + count(//*[@id='ghost-dotted-lines']/*)"),
              std::to_string(c.ghost.lines.size()) + "\n");
    EXPECT_EQ(XPath("o.svg", "count(//*[@id='ghost-numbers']/*)"), "0\n");
    std::size_t moved = 0;
    for (const Move& m : c.moves) moved += m.Moved();
    ASSERT_GT(moved, 10u);
    EXPECT_EQ(XPath("o.svg", "count(//*[@id='moves']/*[local-name()='path'])"), std::to_string(moved) + "\n");
    // The ghost's points where the layer puts them, to the bit, and off the picture none.
    for (const PictureDot& dot : c.ghost.dots) {
        const std::string x = XPath("o.svg", "string(//*[@id='ghost-points']/*[@data-point='" +
                                                 std::to_string(dot.number) + "'][1]/@x)");
        EXPECT_EQ(std::stod(x), RealPosition(first.picture, dot).x - 0.5) << dot.number;
        EXPECT_TRUE(dot.drawn);
    }
    const std::string svg = dir.read("o.svg");
    EXPECT_EQ(svg, EncodeOverlaySvg(first.picture, c, true));
    EXPECT_EQ(WithoutLayers(svg, {"ghost", "moves"}), dir.read("p.svg"));

    // PNG: the picture's black pixels every one, the ghost and the arrows only where it is white.
    const Pixels picture = DecodePng("p.png"), overlay = DecodePng("o.png");
    ASSERT_EQ(overlay.width, 512);
    ASSERT_EQ(overlay.height, 384);
    const Bitmap expected = OverlayBitmap(*first.bitmap, first.picture, c, true);
    int ghostPixels = 0, movePixels = 0, differ = 0;
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 512; ++x) {
            if (picture.at(x, y) == kBlack) {
                EXPECT_EQ(overlay.at(x, y), kBlack) << x << "," << y;
            }
            ghostPixels += overlay.at(x, y) == kGhostColour;
            movePixels += overlay.at(x, y) == kMoveColour;
            differ += overlay.at(x, y) != expected.pixel(x, y);
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(ghostPixels, 20);
    EXPECT_GT(movePixels, 100);

    // PDF: one page of the picture's size; rendered, the ghost's and the arrows' colours show beside the black.
    const auto info = Tool(std::string(PDFINFO) + " o.pdf");
    EXPECT_NE(info.first.find("512 x 384 pts"), std::string::npos) << info.first;
    ASSERT_EQ(Tool(std::string(PDFTOPPM) + " -png -r 72 -singlefile o.pdf rendered").second, 0);
    const Pixels rendered = DecodePng("rendered.png");
    ASSERT_EQ(rendered.width, 512);
    int ghostish = 0, moveish = 0, black = 0;
    for (const std::uint32_t p : rendered.pixels) {
        ghostish += Near(p, kGhostColour, 24);
        moveish += Near(p, kMoveColour, 40);
        black += Near(p, kBlack, 40);
    }
    EXPECT_GT(ghostish, 20);
    EXPECT_GT(moveish, 100);
    EXPECT_GT(black, 500);

    // The table: the layer's, byte for byte, one line for each point built, the largest move first.
    const std::string csv = dir.read("m.csv");
    EXPECT_EQ(csv, MovesCsv(c));
    EXPECT_EQ(csv.rfind("point,label,dP,dQ,dpixel\n31,right top,", 0), 0u) << csv;
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 41);
}

// Without --arrows no layer "moves"; the table alone on standard output.
TEST_F(BatchCompare, WithoutArrowsAndTheTableOnStandardOutput)
{
    const Outcome outcome = RunBatch(dir, "-L 40 --compare 0 --svg o.svg --moves -");
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(XPath("o.svg", "/*[local-name()='svg']/*[local-name()='g'][1]/@id"), " id=\"ghost\"\n");
    EXPECT_EQ(XPath("o.svg", "count(//*[@id='moves'])"), "0\n");
    const auto compared = Compare(InMemory(dir, "40", false), InMemory(dir, "0", false), kDesignControlSize);
    ASSERT_TRUE(std::holds_alternative<Comparison>(compared));
    EXPECT_EQ(outcome.output, MovesCsv(std::get<Comparison>(compared)));
}

// The exit statuses are a plain run's: the picture's run decides, and an overlay that cannot be made is a file
// that could not be written. Each run's boxes are said, the second's named so.
TEST_F(BatchCompare, ExitStatusesAsAPlainRun)
{
    struct Case {
        const char* what;
        const char* arguments;
        int status;
        std::string errors;
        bool drew;
    };
    const Case cases[] = {
        {"both draw", "-L 40 --compare 0", 0, "", true},
        {"the picture's L is no number", "-L 1.5 --compare 0", 1, "''1.5'' is not a valid integer value.\n", false},
        {"the second L is no number", "-L 40 --compare x", 1,
         "zorvanta-batch: the run at the second L (x): ''x'' is not a valid integer value.\n"
         "zorvanta-batch: note: the run at the second L writes no Otvet.txt; zorvanta-batch --check -L \"x\" "
         "explains its end line by line\n"
         "Cannot write file \"" + (dir.path() / "o.svg").string() +
             "\". No comparison: the run at the second L did not draw.\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir.path() / "o.svg");
        fs::remove(dir.path() / "OtvetBMP.bmp");
        const Outcome outcome = RunBatch(dir, std::string(c.arguments) + " --bmp --svg o.svg");
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.errors, c.errors);
        EXPECT_EQ(dir.exists("OtvetBMP.bmp"), c.drew);
        EXPECT_EQ(dir.exists("o.svg"), c.status == 0);
    }
    // The picture's run stops at parallel lines: its status, and no second run.
    TempDir parallel;
    parallel.write("Axyz.txt", "P\n1 0 20 0\n2 20 20 0\n3 10 20 0\n0\n");
    parallel.write("Cmd.txt", "C\n1 1\n1 2 1\n2 3 1 2\n0\n");
    const Outcome stopped = RunBatch(parallel, "--compare 40 --svg o.svg --moves m.csv");
    EXPECT_EQ(stopped.status, 3);
    EXPECT_EQ(stopped.errors, " Программа прервана. Смотри файл Otvet.txt \n");
    EXPECT_FALSE(parallel.exists("o.svg"));
    EXPECT_FALSE(parallel.exists("m.csv"));
}

TEST_F(BatchCompare, UsageErrors)
{
    const char* bad[] = {"--arrows --svg o.svg", "--moves m.csv", "--compare", "--steps s.png", "--steps-every 2",
                         "--steps-hide", "--steps s.gif --steps-every 0", "--steps s.gif --steps-every x",
                         "--compare 0 --moves Otvet.txt", "--steps s.gif --steps t.svg",
                         "--compare 0 --svg o.svg --moves o.svg"};
    for (const char* arguments : bad) {
        SCOPED_TRACE(arguments);
        const Outcome outcome = RunBatch(dir, arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_NE(outcome.errors.find("\n\nUsage: zorvanta-batch"), std::string::npos) << outcome.errors;
        EXPECT_FALSE(dir.exists("Otvet.txt"));
    }
    const Outcome help = RunBatch(dir, "--help");
    for (const char* option : {"--compare L2", "--arrows", "--moves FILE", "--steps FILE", "--steps-every N",
                               "--steps-hide"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
}

// The growth as an animation: one frame per step, each the step's pixels in grey, the last the picture's.
TEST_F(BatchCompare, StepsAsAnAnimation)
{
    const Outcome outcome = RunBatch(dir, "-L 40 --nomera --steps s.gif --steps-every 7");
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    const RunOutcome run = InMemory(dir, "40", true);
    const std::vector<std::int32_t> steps = StepsOf(static_cast<std::int32_t>(run.picture.dots.size()), 7);
    ASSERT_EQ(steps, (std::vector<std::int32_t>{7, 14, 21, 28, 35, 40}));
    int error = 0;
    GifFileType* gif = DGifOpenFileName("s.gif", &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    ASSERT_EQ(gif->ImageCount, 6);
    const int width = 512 + 2 * kFrameMargin;
    for (int n = 0; n < gif->ImageCount; ++n) {
        SCOPED_TRACE(steps[static_cast<std::size_t>(n)]);
        const SavedImage& frame = gif->SavedImages[n];
        const ColorMapObject* colours = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
        const Bitmap step = StepBitmap(run.picture, steps[static_cast<std::size_t>(n)], false);
        int differ = 0, black = 0;
        for (int y = 0; y < 384; ++y)
            for (int x = 0; x < 512; ++x) {
                const GifColorType c =
                    colours->Colors[frame.RasterBits[(kFrameMargin + kCaptionBand + y) * width + kFrameMargin + x]];
                const std::uint32_t p = step.pixel(x, y);
                const unsigned grey = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
                differ += c.Red != grey;
                black += c.Red == 0;
                // The picture's black pixels are black in its last frame.
                if (n + 1 == gif->ImageCount && run.bitmap->pixel(x, y) == kBlack) {
                    EXPECT_EQ(c.Red, 0);
                }
            }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(black, 100);
    }
    DGifCloseFile(gif, &error);
}

// The growth as a sheet: a layer per step, the later commands and the marks under the commands done.
TEST_F(BatchCompare, StepsAsASheet)
{
    for (const bool hide : {false, true}) {
        SCOPED_TRACE(hide);
        const Outcome outcome = RunBatch(dir, std::string("-L 40 --steps s.svg --steps-every 10") +
                                                  (hide ? " --steps-hide" : ""));
        ASSERT_EQ(outcome.status, 0) << outcome.errors;
        EXPECT_EQ(Tool(std::string(XMLLINT) + " --noout s.svg"), std::make_pair(std::string(), 0));
        EXPECT_EQ(XPath("s.svg", "/*[local-name()='svg']/*[local-name()='g']/@id"),
                  " id=\"step10\"\n id=\"step20\"\n id=\"step30\"\n id=\"step40\"\n");
        EXPECT_EQ(XPath("s.svg", "string(//*[@id='step20-caption'])"), "Command 20 of 40\n");
        EXPECT_EQ(XPath("s.svg", "count(//*[@id='step20-mark']/*[local-name()='circle'])"), "1\n");
        EXPECT_EQ(XPath("s.svg", "count(//*[@id='step20-points']/*)"), "20\n");
        EXPECT_EQ(XPath("s.svg", "count(//*[@id='step20-later-points']/*)"), hide ? "0\n" : "20\n");
        EXPECT_EQ(XPath("s.svg", "count(//*[@id='step40-later-points']/*)"), "0\n");
        const RunOutcome run = InMemory(dir, "40", false);
        std::vector<SweepPanel> panels;
        const Sheet sheet = StepSheet(run.picture, {10, 20, 30, 40}, hide, DefaultColumns(4), panels);
        EXPECT_EQ(dir.read("s.svg"), EncodeStepsSvg(sheet, run.picture, hide));
    }
    // A run that built nothing has no step to show: a file that could not be written.
    TempDir empty;
    empty.write("Axyz.txt", "P\n1 0 20 0\n0\n");
    empty.write("Cmd.txt", "C\n0\n");
    const Outcome nothing = RunBatch(empty, "--steps s.gif");
    EXPECT_EQ(nothing.status, 1);
    EXPECT_NE(nothing.errors.find("The run built no point: there is no step to show.\n"), std::string::npos)
        << nothing.errors;
    EXPECT_FALSE(empty.exists("s.gif"));
}


// A growth of more pictures than a sheet may hold fails its file and names the --steps-every that fits.
TEST(BatchSteps, MorePicturesThanTheBound)
{
    TempDir dir;
    std::string points = "P\n", commands = "C\n1 1\n";
    for (int k = 1; k <= 260; ++k) {
        points += std::to_string(k) + " " + std::to_string(k) + " " + std::to_string(20 + k) + " " +
                  std::to_string(k % 7) + "\n";
        if (k > 1) commands += "1 " + std::to_string(k) + " " + std::to_string(k - 1) + "\n";
    }
    dir.write("Axyz.txt", points + "0\n");
    dir.write("Cmd.txt", commands + "0\n");
    const Outcome many = RunBatch(dir, "--size 32x24 --steps s.svg");
    EXPECT_EQ(many.status, 1);
    EXPECT_NE(many.errors.find("The growth would show 260 pictures, more than the 250 it may have: give "
                               "--steps-every 2 or more.\n"),
              std::string::npos)
        << many.errors;
    EXPECT_FALSE(dir.exists("s.svg"));
    const Outcome fewer = RunBatch(dir, "--size 32x24 --steps s.svg --steps-every 2");
    EXPECT_EQ(fewer.status, 0) << fewer.errors;
    EXPECT_EQ(XPath("s.svg", "count(/*[local-name()='svg']/*[local-name()='g'])"), "130\n");
}

}  // namespace
}  // namespace zorvanta
