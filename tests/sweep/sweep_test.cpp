// The L sweep: its list, its runs against single runs, and its sheets and animation read back by their readers.
#include <cairo.h>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "report/report_lines.h"
#include "run/run.h"
#include "sweep/sheet.h"
#include "sweep/sheet_files.h"
#include "sweep/svg_sheet.h"
#include "sweep/sweep.h"
#include "sweep/sweep_list.h"
#include "tests/support/host_run.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_output.h"

namespace zorvanta {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::RecordingHost;
using testing::TempDir;

using testing::Tool;

// Copies the example's two input files into the test's directory. ReadBytes gives an empty string
// for a missing file, so a misspelt example name shows up as empty input and not as an error here.
void WriteExample(const TempDir& dir, const std::string& name)
{
    const fs::path from = fs::path(ZORVANTA_SOURCE_DIR) / "examples" / name;
    dir.write("Axyz.txt", ReadBytes(from / "Axyz.txt"));
    dir.write("Cmd.txt", ReadBytes(from / "Cmd.txt"));
}

// A single run at L, as zorvanta-batch -L makes it: its picture bitmap, or none.
std::optional<Bitmap> SingleRun(std::int32_t L, PixelSize size, bool nomera)
{
    // The run takes its input files from the current directory, so the caller's TempDir must
    // already hold them. The bitmap is copied out because the host that holds it ends with this
    // function.
    RecordingHost host;
    host.lText = std::to_string(L);
    host.controlSize = size;
    host.screenSize = size;
    host.nomera = nomera;
    if (testing::RunOnHost(host).end != RunEnd::Drew) return std::nullopt;
    return *host.picture.get();
}

// Accepted lists must give their values in the order written; refused ones must give the exact
// text of the reason.
TEST(SweepList, ReadsBothFormsAndRefusesTheRest)
{
    struct Good {
        const char* text;
        std::vector<std::int32_t> values;
    };
    // The end of a range is included only when a step lands on it: 0:40:10 ends with 40, while
    // 0:35:10 ends with 30 because 40 would pass 35. A negative step counts down, and 7:7:3 gives
    // the single value 7.
    const Good good[] = {
        {"40", {40}},
        {"0,40,-15", {0, 40, -15}},
        {"+5,-5", {5, -5}},
        {"0:40:10", {0, 10, 20, 30, 40}},
        {"0:35:10", {0, 10, 20, 30}},
        {"10:-10:-10", {10, 0, -10}},
        {"7:7:3", {7}},
        {"-2147483648,2147483647", {INT32_MIN, INT32_MAX}},
    };
    for (const Good& c : good) {
        SCOPED_TRACE(c.text);
        const auto parsed = ParseSweepList(c.text);
        // The message after << is evaluated only when the assertion fails, and then the variant
        // does hold the string.
        ASSERT_TRUE(std::holds_alternative<std::vector<std::int32_t>>(parsed)) << std::get<std::string>(parsed);
        EXPECT_EQ(std::get<std::vector<std::int32_t>>(parsed), c.values);
    }
    // 64 values is the longest list accepted; 1:65:1 among the refused texts is one value longer.
    EXPECT_EQ(std::get<std::vector<std::int32_t>>(ParseSweepList("1:64:1")).size(), 64u);

    struct Bad {
        const char* text;
        const char* why;
    };
    // Repeats are found by value and not by spelling, so "5,+5" and "0,-0" are refused. "1:5:1:2"
    // is split at its first two colons, which leaves "1:2" as the step. Control characters are
    // quoted as escapes, so the reason stays on one printable line.
    const Bad bad[] = {
        {"", "\"\" is not a whole number"},
        {"1,,2", "\"\" is not a whole number"},
        {"1,2,", "\"\" is not a whole number"},
        {"1.5", "\"1.5\" is not a whole number"},
        {"0x10", "\"0x10\" is not a whole number"},
        {"++1", "\"++1\" is not a whole number"},
        {"2147483648", "\"2147483648\" is not a whole number"},
        {"1:5", "FROM:TO:STEP needs three whole numbers"},
        {"1:5:a", "\"a\" is not a whole number"},
        {"1:5:1:2", "\"1:2\" is not a whole number"},
        {"1:5:0", "the STEP of FROM:TO:STEP cannot be 0"},
        {"5:1:1", "a STEP of 1 never goes from 5 to 1"},
        {"1:65:1", "a sheet holds at most 64 values of L"},
        {"1,1", "1 is named twice"},
        {"-3,5,+5", "5 is named twice"},
        {"0,-0", "0 is named twice"},
        {"1,\x1B[2J\r", "\"\\x1B[2J\\r\" is not a whole number"},
        {"1:\n:1", "\"\\n\" is not a whole number"},
        {"0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,"
         "38,39,40,41,42,43,44,45,46,47,48,49,50,51,52,53,54,55,56,57,58,59,60,61,62,63,64",
         "a sheet holds at most 64 values of L"},
    };
    for (const Bad& c : bad) {
        SCOPED_TRACE(c.text);
        const auto parsed = ParseSweepList(c.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        EXPECT_EQ(std::get<std::string>(parsed), c.why);
    }
}

// Each panel is the very picture of a single run at its L, whatever the number of workers, and no report is
// written.
TEST(Sweep, PanelsAreTheSingleRunsPictures)
{
    // Each panel is compared with a picture drawn afresh by a run of its own, which makes the
    // single run the reference for the sweep.
    TempDir dir;
    WriteExample(dir, "corridor");
    const PixelSize size{160, 120};
    SweepOptions options;
    // The values are out of order and 40 stands twice, which ParseSweepList would refuse; RunSweep
    // must still give one panel for each entry, in the order of the list.
    options.values = {0, 40, -15, 7, 40, 200, -3};
    options.size = size;
    options.nomera = true;
    // Seven values do not divide evenly among 2 or 4 workers, so panels put in order of completion
    // instead of order of the list could show up here.
    for (const unsigned workers : {1u, 2u, 4u}) {
        SCOPED_TRACE(workers);
        options.workers = workers;
        const std::vector<SweepPanel> panels = RunSweep(options);
        ASSERT_EQ(panels.size(), options.values.size());
        for (std::size_t n = 0; n < panels.size(); ++n) {
            SCOPED_TRACE(options.values[n]);
            EXPECT_EQ(panels[n].L, options.values[n]);
            EXPECT_EQ(panels[n].end, RunEnd::Drew);
            const std::optional<Bitmap> single = SingleRun(options.values[n], size, true);
            ASSERT_TRUE(single && panels[n].bitmap);
            // The pixel arrays are compared inside EXPECT_TRUE, so a failure does not print
            // thousands of numbers.
            EXPECT_TRUE(panels[n].bitmap->pixels() == single->pixels());
            EXPECT_EQ(panels[n].picture.dots.size(), 40u);  // one per command
        }
    }
    // The single runs above wrote this report. It has to go first, or the check after the sweep
    // would find their file.
    fs::remove(dir.path() / "Otvet.txt");
    RunSweep(options);
    EXPECT_FALSE(dir.exists("Otvet.txt"));
}

// With one scale for all, the first point (P = Q = 0 in every run) lies on one pixel in every panel, and the
// panel whose points reach furthest fills the picture as its own fit would.
TEST(Sweep, SameScaleSharesScaleAndCentre)
{
    TempDir dir;
    WriteExample(dir, "corridor");
    SweepOptions options;
    options.values = {0, 40, -15};
    options.size = {200, 150};
    options.sameScale = true;
    const std::vector<SweepPanel> panels = RunSweep(options);
    // A reference into `panels`, so the vector must not be changed while it is in use.
    const PictureDot& first0 = panels[0].picture.dots[0];
    for (const SweepPanel& panel : panels) {
        ASSERT_TRUE(panel.bitmap);
        EXPECT_EQ(panel.picture.dots[0].X, first0.X);
        EXPECT_EQ(panel.picture.dots[0].Y, first0.Y);
    }
    // L = -15 spreads widest (see the sheet of the guide): its picture is its single run's.
    EXPECT_TRUE(panels[2].bitmap->pixels() == SingleRun(-15, options.size, false)->pixels());
    // L = 40 on its own would be fitted differently. Without this check the test would also pass
    // if every panel kept its own scale.
    EXPECT_FALSE(panels[1].bitmap->pixels() == SingleRun(40, options.size, false)->pixels());
}

// Points 1 and 2 are 20 apart: at L = -20 the weight r / (L + r) divides by zero.
void WriteDivisionAtMinus20(const TempDir& dir)
{
    // Points 1 and 2 differ only in x, 0 against 20, so r = 20 and L = -20 gives L + r = 0. Any
    // other L in these tests keeps the sum away from zero: 0 gives 20, 40 gives 60 and -15 gives
    // 5.
    dir.write("Axyz.txt", "Points\n1 0 20 0 A\n2 20 20 0 B\n3 20 20 10 C\n0\n");
    // The second command builds point 2 from point 1 and so meets the zero divisor; the 0 ends the
    // list.
    dir.write("Cmd.txt", "Commands\n1 1\n1 2 1\n1 3 2\n0\n");
}

// Covers two ways a run can end without a picture: an error box for one value of L, and a fatal
// stop from the input that every value shares. The box's text must reach the sheet's panel in both
// cases.
TEST(Sweep, PanelOfARunThatEndedWithABoxShowsTheBox)
{
    TempDir dir;
    WriteDivisionAtMinus20(dir);
    SweepOptions options;
    options.values = {0, -20};
    options.size = {100, 80};
    options.workers = 2;
    // One run that fails must not disturb the other: the panel for L = 0 still has to be drawn
    // beside it.
    std::vector<SweepPanel> panels = RunSweep(options);
    EXPECT_EQ(panels[0].end, RunEnd::Drew);
    EXPECT_EQ(panels[1].end, RunEnd::ErrorBox);
    EXPECT_FALSE(panels[1].bitmap);
    EXPECT_EQ(EndingBox(panels[1]), "Floating point division by zero.");
    // "division by" is 11 characters and does not fit a panel 100 pixels wide, so "by" moves to
    // the next line. In the 120 pixel panels of SweepFiles the same two words stay together.
    Sheet sheet = LayOutSheet(panels, options.size, 2);
    // Wrapped to the panel's width, about 8 pixels a character.
    EXPECT_EQ(sheet.panels[1].boxLines, (std::vector<std::string>{"Floating", "point", "division", "by zero."}));

    // A bad command file stops every run with the Russian box, shown with its meaning.
    dir.write("Cmd.txt", "Commands\n1 1\n7 2 1\n0\n");
    // The sweep is run again to take in the new command file, and the sheet has to be laid out
    // again below because it was made from the earlier panels.
    panels = RunSweep(options);
    ASSERT_EQ(panels[0].end, RunEnd::FatalInput);
    // The box keeps its Russian text, while the English meaning comes separately from
    // EndingMeaning. The layout joins the two.
    EXPECT_EQ(EndingBox(panels[0]), kProgramStoppedMessage);
    // The panel keeps which box it was: its meaning is its code's.
    EXPECT_EQ(panels[0].boxCodes, (std::vector<std::optional<MessageCode>>{MessageCode::ProgramStopped}));
    EXPECT_EQ(EndingMeaning(panels[0]), "The program has stopped. See the file Otvet.txt");
    sheet = LayOutSheet(panels, {300, 200}, 2);
    const std::vector<std::string> expected = {"Программа прервана. Смотри файл", "Otvet.txt", "",
                                               "(The program has stopped. See the", "file Otvet.txt)"};
    EXPECT_EQ(sheet.panels[0].boxLines, expected);
    // Index 2 is the blank line between the box's text and its meaning, so the meaning's part
    // begins with that blank line.
    EXPECT_EQ(sheet.panels[0].meaningFrom, 2u);
    const std::string svg = EncodeSvgSheet(sheet);
    EXPECT_NE(svg.find(">Программа прервана. Смотри файл</tspan>"), std::string::npos);
    EXPECT_NE(svg.find(">(The program has stopped. See the</tspan>"), std::string::npos);
}

// Five panels in 2 columns make 3 rows, the last one half empty, and its free cell still counts in
// the sheet's size.
TEST(SheetLayout, GridRowByRow)
{
    std::vector<SweepPanel> panels(5);
    for (int n = 0; n < 5; ++n) panels[static_cast<std::size_t>(n)].L = n * 10 - 20;
    const Sheet sheet = LayOutSheet(panels, {100, 50}, 2);
    // Each column takes 100 + 16 = 116 pixels after a left margin of 16, so the width is 248. Each
    // row takes 24 + 50 + 16 = 90 after a top margin of 16, so the height is 286.
    EXPECT_EQ(sheet.width, 16 + 2 * 116);
    EXPECT_EQ(sheet.height, 16 + 3 * (24 + 50 + 16));
    // Panel 3 is the second in the second row. `top` is the top of the picture and not of its
    // caption: 16 of margin, one row of 90 and the caption band of 24 make 130.
    EXPECT_EQ(sheet.panels[3].left, 16 + 116);
    EXPECT_EQ(sheet.panels[3].top, 16 + 24 + 90);
    EXPECT_EQ(sheet.panels[0].caption, "L = -20");
    EXPECT_EQ(sheet.panels[0].id, "L-20");
    // These four results agree with the square root rounded up: 5 gives 3 because 2 x 2 is too
    // few, and 32 gives 6 because 5 x 5 is too few.
    EXPECT_EQ(DefaultColumns(1), 1);
    EXPECT_EQ(DefaultColumns(5), 3);
    EXPECT_EQ(DefaultColumns(16), 4);
    EXPECT_EQ(DefaultColumns(32), 6);
}

// Runs one small sweep afresh for each test and lays it out, so that every file format is checked
// against the same four panels. One of them, L = -20, has a box and no picture.
class SweepFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteDivisionAtMinus20(dir);
        options.values = {0, 40, -20, -15};
        options.size = {120, 90};
        options.nomera = true;
        panels = RunSweep(options);
        // Four panels in 3 columns give two rows, so the file tests also cover a panel that is not
        // in the first row.
        sheet = LayOutSheet(panels, options.size, 3);
    }
    // Declared first, so the directory is current before SetUp runs and is removed after the other
    // members have gone. The tests can therefore use plain file names.
    TempDir dir;
    SweepOptions options;
    std::vector<SweepPanel> panels;
    Sheet sheet;
};

// The PNG sheet's panels are the runs' pixels exactly, each framed in grey.
TEST_F(SweepFiles, PngSheetHoldsThePanelsPixelForPixel)
{
    // An empty optional means the file was saved; otherwise it holds the reason as text.
    ASSERT_EQ(SavePngSheet(sheet, "sheet.png"), std::nullopt);
    cairo_surface_t* surface = cairo_image_surface_create_from_png("sheet.png");
    ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(surface), sheet.width);
    EXPECT_EQ(cairo_image_surface_get_height(surface), sheet.height);
    const auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // The stride is in bytes, so the row is found before the pointer is read as 32-bit pixels. The
    // mask drops the top byte, which holds no colour.
    auto at = [&](int x, int y) {
        return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride)[x] & 0xFFFFFF;
    };
    for (const SheetPanel& panel : sheet.panels) {
        SCOPED_TRACE(panel.caption);
        // The two points lie diagonally just outside the picture's corners: the picture covers
        // columns 0 to 119 and rows 0 to 89 from `left` and `top`, so (120, 90) is already frame.
        EXPECT_EQ(at(panel.left - 1, panel.top - 1), kFrameGrey);
        EXPECT_EQ(at(panel.left + 120, panel.top + 90), kFrameGrey);
        // Only L = -20 may lack a picture; a bitmap missing from another panel fails here instead
        // of being skipped quietly.
        if (!panel.run->bitmap) {
            EXPECT_EQ(panel.L, -20);
            continue;
        }
        const std::optional<Bitmap> single = SingleRun(panel.L, options.size, true);
        // Differences are added up and checked once, so a shifted picture gives one failure and
        // not thousands.
        int differ = 0;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x) differ += at(panel.left + x, panel.top + y) != single->pixel(x, y);
        EXPECT_EQ(differ, 0);
        // The caption is set in its band.
        int ink = 0;
        // The last row of the band, top - 1, belongs to the grey frame. It is left out, or its 60
        // pixels alone would pass the ink check below.
        for (int y = panel.top - kCaptionBand; y < panel.top - 1; ++y)
            for (int x = panel.left; x < panel.left + 60; ++x) ink += at(x, y) != 0xFFFFFF;
        EXPECT_GT(ink, 20);
    }
    cairo_surface_destroy(surface);
}

TEST_F(SweepFiles, SvgSheetIsWellFormedWithOneLayerPerPanel)
{
    ASSERT_EQ(SaveSvgSheet(sheet, "sheet.svg"), std::nullopt);
    // With --noout xmllint prints nothing for a well-formed file, and Tool mixes in the error
    // output, so an empty text with status 0 means there were no complaints.
    EXPECT_EQ(Tool(std::string(XMLLINT) + " --noout sheet.svg"), std::make_pair(std::string(), 0));
    // local-name() matches elements and attributes without their namespaces, which xmllint's
    // --xpath has no prefixes registered for. Only groups directly under the root are counted.
    const std::string xpath = "count(/*[local-name()='svg']/*[local-name()='g'][@*[local-name()='groupmode']='layer'])";
    EXPECT_EQ(Tool(std::string(XMLLINT) + " --xpath \"" + xpath + "\" sheet.svg").first, "4\n");
    for (const char* id : {"L0", "L40", "L-20", "L-15"}) {
        SCOPED_TRACE(id);
        const std::string label =
            "string(//*[@id='" + std::string(id) + "']/@*[local-name()='label'])";
        // id + 1 skips the leading L of the id, so "L-20" must carry the label "L = -20".
        EXPECT_EQ(Tool(std::string(XMLLINT) + " --xpath \"" + label + "\" sheet.svg").first,
                  "L = " + std::string(id + 1) + "\n");
    }
    // Ids stay unique: the panels' own ones carry the panel's.
    const std::string svg = ReadBytes("sheet.svg");
    // Every panel has elements named p1 and so on. Without the panel's prefix the same id would
    // occur several times in one document.
    EXPECT_NE(svg.find("id=\"L40-p1\""), std::string::npos);
    EXPECT_EQ(svg.find("id=\"p1\""), std::string::npos);
    // The panel without a picture must show its box as text; this line is one of the wrapped lines
    // at 120 pixels.
    EXPECT_NE(svg.find(">division by</tspan>"), std::string::npos);
}

// The captions have to be found by a text extractor, so a sheet that holds them only as shapes or
// pixels fails.
TEST_F(SweepFiles, PdfSheetIsOnePageWithTheCaptionsAsText)
{
    ASSERT_EQ(SavePdfSheet(sheet, "sheet.pdf"), std::nullopt);
    const auto [info, infoStatus] = Tool(std::string(PDFINFO) + " sheet.pdf");
    EXPECT_EQ(infoStatus, 0);
    // The spaces are part of pdfinfo's column layout, and the line break after the 1 keeps 10 or
    // more pages from matching.
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    // The final "-" sends the text to standard output, where Tool collects it. "division by" in
    // the list below stands for the panel that shows a box.
    const auto [text, textStatus] = Tool(std::string(PDFTOTEXT) + " -raw sheet.pdf -");
    EXPECT_EQ(textStatus, 0);
    for (const char* caption : {"L = 0", "L = 40", "L = -20", "L = -15", "division by"}) {
        SCOPED_TRACE(caption);
        EXPECT_NE(text.find(caption), std::string::npos) << text;
    }
}

TEST_F(SweepFiles, GifHasOneFramePerPanelThatDecodesToItsPicture)
{
    ASSERT_EQ(SaveGifAnimation(sheet, "sweep.gif"), std::nullopt);
    int error = 0;
    GifFileType* gif = DGifOpenFileName("sweep.gif", &error);
    ASSERT_NE(gif, nullptr);
    // DGifSlurp decodes the whole file into SavedImages; the count, the frames and their
    // extensions can be read only after it.
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    ASSERT_EQ(gif->ImageCount, 4);
    // A frame is the picture with kFrameMargin on both sides, and in height also the caption band.
    // The sheet's grid of columns plays no part in it.
    const int width = 120 + 2 * kFrameMargin;
    EXPECT_EQ(gif->SWidth, width);
    EXPECT_EQ(gif->SHeight, kCaptionBand + 90 + 2 * kFrameMargin);
    // Looping: the application extension with a loop count of 0.
    // giflib keeps the extensions before the first frame with that frame.
    bool loops = false;
    const SavedImage& first = gif->SavedImages[0];
    // Each step looks at a block and the one after it, because the loop count follows the
    // application name as a block of its own; hence the bound n + 1. A block count of 0 or 1 skips
    // the loop.
    for (int n = 0; n + 1 < first.ExtensionBlockCount; ++n) {
        const ExtensionBlock& block = first.ExtensionBlocks[n];
        const ExtensionBlock& count = first.ExtensionBlocks[n + 1];
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
            std::string(reinterpret_cast<char*>(block.Bytes), 11) == "NETSCAPE2.0")
            loops = count.ByteCount == 3 && count.Bytes[0] == 1 && count.Bytes[1] == 0 && count.Bytes[2] == 0;
    }
    EXPECT_TRUE(loops);
    for (int n = 0; n < gif->ImageCount; ++n) {
        SCOPED_TRACE(options.values[static_cast<std::size_t>(n)]);
        const SavedImage& frame = gif->SavedImages[n];
        GraphicsControlBlock control;
        ASSERT_EQ(DGifSavedExtensionToGCB(gif, n, &control), GIF_OK);
        EXPECT_EQ(control.DelayTime, kFrameDelay);
        // A frame's own colour table takes precedence over the file's common one, as the GIF
        // format has it.
        const ColorMapObject* colours = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
        // RasterBits holds one table index per pixel. Using `width` as the row length relies on
        // each frame covering the full width of the animation.
        auto at = [&](int x, int y) {
            const GifColorType c = colours->Colors[frame.RasterBits[y * width + x]];
            return (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
        };
        const std::optional<Bitmap> single = SingleRun(options.values[static_cast<std::size_t>(n)], options.size, true);
        if (!single) continue;  // L = -20 ends with the box
        int differ = 0;
        // The picture starts below the margin and the caption band, so both are added to y while x
        // gets the margin alone.
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x)
                differ += at(kFrameMargin + x, kFrameMargin + kCaptionBand + y) != single->pixel(x, y);
        EXPECT_EQ(differ, 0);
    }
    // Closing frees the frames and colour tables, so nothing taken from `gif` may be used after
    // this.
    DGifCloseFile(gif, &error);
}


// A panel waits for the sheet at 1 bit a pixel, and gives back the very pixels its run drew; a bitmap of other
// colours is kept whole.
TEST(Sweep, PanelsWaitAtOneBitAPixel)
{
    TempDir dir;
    WriteExample(dir, "corridor");
    SweepOptions options;
    options.values = {0, 40};
    // 161 is one more than a multiple of 8, so the last byte of each row carries a single pixel.
    // An error in the padding would show there.
    options.size = {161, 120};
    options.nomera = true;
    const std::vector<SweepPanel> panels = RunSweep(options);
    for (const SweepPanel& panel : panels) {
        ASSERT_TRUE(panel.bitmap);
        EXPECT_TRUE(panel.bitmap->packed());
        EXPECT_EQ(panel.bitmap->bits().size(), 21u * 120u);  // (161 + 7) / 8 bytes a row
        EXPECT_TRUE(panel.bitmap->ToBitmap().pixels() == SingleRun(panel.L, options.size, true)->pixels());
    }
    // One pixel that is neither black nor white is enough to keep the whole bitmap unpacked, even
    // though the others would fit in one bit.
    Bitmap grey(9, 3);
    grey.setPixel(8, 2, 0x00808080);
    grey.setPixel(0, 0, kBlack);
    const PanelPixels whole(grey);
    EXPECT_FALSE(whole.packed());
    EXPECT_TRUE(whole.pixels() == grey.pixels());
    Bitmap twoTone(9, 3);
    twoTone.setPixel(8, 2, kBlack);
    twoTone.setPixel(0, 1, kBlack);
    const PanelPixels packed(twoTone);
    ASSERT_TRUE(packed.packed());
    // A set bit is black, the highest bit is the leftmost pixel, and each row starts on a new
    // byte. Nine pixels take 2 bytes: (0, 1) sets 0x80 in the first byte of row 1, and (8, 2) sets
    // 0x80 in the second byte of row 2.
    EXPECT_EQ(packed.bits(), (std::vector<std::uint8_t>{0, 0, 0x80, 0, 0, 0x80}));
    EXPECT_TRUE(PanelPixels(9, 3, packed.bits().data()).pixels() == twoTone.pixels());
}

// A sheet wider than cairo draws on (32767 pixels) fails its PNG file and its animation with cairo's reason: the
// old file stays, nothing is left beside it, and no sheet is written without its captions.
TEST_F(SweepFiles, SheetCairoCannotDrawFailsItsFile)
{
    // One column of 33000 with a margin of 16 on each side gives 33032. The four rows of 24 + 10 +
    // 16 with the top margin give a height of 216.
    const Sheet wide = LayOutSheet(panels, {33000, 10}, 1);
    ASSERT_EQ(wide.width, 33032);
    EXPECT_TRUE(std::holds_alternative<std::string>(SheetBitmap(wide)));
    // Files of the same names exist beforehand, so the test can tell a failed save that leaves
    // them alone from one that empties or removes them.
    dir.write("wide.png", "old sheet");
    dir.write("wide.gif", "old animation");
    const std::string reason = ". The sheet of 33032 x " + std::to_string(wide.height) +
                               " pixels could not be drawn: " + cairo_status_to_string(CAIRO_STATUS_INVALID_SIZE);
    EXPECT_EQ(SavePngSheet(wide, "wide.png"), "Cannot write file \"" + (dir.path() / "wide.png").string() + "\"" + reason);
    EXPECT_EQ(SaveGifAnimation(wide, "wide.gif"), "Cannot write file \"" + (dir.path() / "wide.gif").string() + "\"" + reason);
    EXPECT_EQ(dir.read("wide.png"), "old sheet");
    EXPECT_EQ(dir.read("wide.gif"), "old animation");
    // The order of a directory listing is not specified, so the names are compared as a set. A
    // temporary file left behind would appear as an extra name.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.insert(entry.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"Axyz.txt", "Cmd.txt", "wide.png", "wide.gif"}));
    // Within the limit the same panels draw.
    EXPECT_TRUE(std::holds_alternative<Bitmap>(SheetBitmap(LayOutSheet(panels, {32000, 10}, 1))));
}

// A panel that ended with a box shows, under the box's text and its meaning, what the checker says of it, set
// upright and cut at the panel's foot; without an explanation the panel is as before.
TEST(SheetLayout, CheckersExplanationUnderTheBox)
{
    // The panels are filled in by hand, without a run, since only the layout is under test.
    std::vector<SweepPanel> panels(2);
    panels[0].L = 5;
    panels[0].end = RunEnd::FatalInput;
    panels[0].boxes = {kProgramStoppedMessage};
    panels[0].explanation = "Cmd.txt:3:1: error: command kind 7 is neither 1 nor 2: the run stops";
    panels[1] = panels[0];
    panels[1].L = 6;
    panels[1].explanation.clear();
    // 600 characters of text are far more than the panel can hold, which forces the cut.
    for (int n = 0; n < 100; ++n) panels[1].explanation += "words ";
    const Sheet sheet = LayOutSheet(panels, {300, 200}, 2);
    const std::vector<std::string> expected = {"Программа прервана. Смотри файл", "Otvet.txt", "",
                                               "(The program has stopped. See the", "file Otvet.txt)", "",
                                               "Checker: Cmd.txt:3:1: error:", "command kind 7 is neither 1 nor 2:",
                                               "the run stops"};
    EXPECT_EQ(sheet.panels[0].boxLines, expected);
    EXPECT_EQ(sheet.panels[0].meaningFrom, 2u);
    EXPECT_EQ(sheet.panels[0].explanationFrom, 6u);
    // (200 - 24) / 16 + 1 = 12 lines fit.
    ASSERT_EQ(sheet.panels[1].boxLines.size(), 12u);
    // The first six lines match those of the other panel, so only the explanation is shortened and
    // the box's text and meaning stay whole.
    EXPECT_EQ(sheet.panels[1].boxLines[6], "Checker: words words words words");
    // The ellipsis marks that text was left out, and it sits on the twelfth line without taking a
    // line of its own.
    EXPECT_EQ(sheet.panels[1].boxLines.back(), "words words words words words words\u2026");

    const std::string svg = EncodeSvgSheet(sheet);
    EXPECT_NE(svg.find("font-style=\"italic\">file Otvet.txt)</tspan>"), std::string::npos);
    // The tag closes right after y, so the explanation has no font-style of its own and stays
    // upright, while the meaning above is italic. The 6 is explanationFrom, which fixes the line's
    // height in the panel.
    EXPECT_NE(svg.find("y=\"" + std::to_string(sheet.panels[0].top + kBoxTextTop + 6 * kBoxLineStep) +
                       "\">Checker: Cmd.txt:3:1: error:</tspan>"),
              std::string::npos)
        << svg;
    panels[0].explanation.clear();
    // Two lines of text, a blank one and two of meaning make 5, so an empty explanation adds
    // neither a blank line nor the word "Checker:".
    EXPECT_EQ(LayOutSheet(panels, {300, 200}, 2).panels[0].boxLines.size(), 5u);
}
}  // namespace
}  // namespace zorvanta
