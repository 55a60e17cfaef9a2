// The window's logic without the toolkit: the zoomed picture's lines and dots drawn into pixels, and the input
// files split into the lines the points' notes quote.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "explain/point_notes.h"
#include "app/zoomed_picture.h"

namespace zorvanta {
namespace {

constexpr std::uint32_t kPaper = 0xFFFFFFFFu;

// A block of white pixels showing control pixels [left, left + width) x [top, top + height).
struct Block {
    std::int64_t left, top, width, height;
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), kPaper);

    ControlPixels out() { return {pixels.data(), width, left, top, width, height}; }
    bool ink(std::int64_t x, std::int64_t y) const
    {
        return pixels[static_cast<std::size_t>((y - top) * width + (x - left))] == kInk;
    }
};

TEST(ZoomedLines, ADottedLineCountsItsDashesAlongTheLongerAxisFromItsStart)
{
    // 12 on and 12 off (the dotted pattern at four times), from column 10 to column 110 on row 5.
    Block block{0, 0, 130, 20};
    DrawOnePixelLine(block.out(), 10.5, 5.5, 110.5, 5.7, 12, 24);
    for (std::int64_t x = 0; x < 130; ++x) {
        const bool on = x >= 10 && x <= 110 && (x - 10) % 24 < 12;
        EXPECT_EQ(block.ink(x, 5), on) << "column " << x;
    }
    // Drawn from the other end, the pattern starts there: column 110 is on, column 98 off.
    Block back{0, 0, 130, 20};
    DrawOnePixelLine(back.out(), 110.5, 5.5, 10.5, 5.5, 12, 24);
    EXPECT_TRUE(back.ink(110, 5));
    EXPECT_TRUE(back.ink(99, 5));
    EXPECT_FALSE(back.ink(98, 5));
}

TEST(ZoomedLines, EachStepTakesThePixelTheExactLinePassesAtItsMiddle)
{
    // Steep and drawn upwards: rows 40 down to 3, one pixel each, in the column the line crosses mid-row.
    Block block{0, 0, 60, 50};
    const double ax = 31.2, ay = 40.9, bx = 12.7, by = 3.1;
    DrawOnePixelLine(block.out(), ax, ay, bx, by, 0, 0);
    for (std::int64_t y = 0; y < 50; ++y) {
        int count = 0;
        for (std::int64_t x = 0; x < 60; ++x) count += block.ink(x, y);
        if (y < 3 || y > 40) {
            EXPECT_EQ(count, 0) << "row " << y;
            continue;
        }
        EXPECT_EQ(count, 1) << "row " << y;
        const double x = ax + (static_cast<double>(y) + 0.5 - ay) * (bx - ax) / (by - ay);
        EXPECT_TRUE(block.ink(static_cast<std::int64_t>(x), y)) << "row " << y;
    }
}

// Lines of every direction, solid and dashed at a scale that is not whole, some reaching far outside.
struct LineCase {
    double ax, ay, bx, by, on, period;
};
const LineCase kLines[] = {
    {3.3, 4.1, 96.8, 71.2, 0, 0},          {96.8, 71.2, 3.3, 4.1, 7.5, 15},
    {50.5, -400.2, 61.9, 900.7, 7.5, 15},  {-3.0e9, 20.25, 4.0e9, 61.75, 0, 0},
    {90.1, 2.2, 7.4, 77.7, 18.75, 37.5},   {40.5, 40.5, 40.5, 40.5, 0, 0},
    {-200.7, 180.3, 180.9, -150.2, 7.5, 15},
};

TEST(ZoomedLines, APartInViewHasThePixelsAndDashesOfTheWholeLine)
{
    for (const LineCase& line : kLines) {
        Block whole{0, 0, 100, 80};
        DrawOnePixelLine(whole.out(), line.ax, line.ay, line.bx, line.by, line.on, line.period);
        // The same control pixels as four blocks that each show a part.
        for (const auto& [left, top, width, height] :
             {std::array<std::int64_t, 4>{0, 0, 37, 29}, {37, 0, 63, 29}, {0, 29, 37, 51}, {37, 29, 63, 51}}) {
            Block part{left, top, width, height};
            DrawOnePixelLine(part.out(), line.ax, line.ay, line.bx, line.by, line.on, line.period);
            for (std::int64_t y = top; y < top + height; ++y)
                for (std::int64_t x = left; x < left + width; ++x)
                    ASSERT_EQ(part.ink(x, y), whole.ink(x, y))
                        << "line from " << line.ax << ',' << line.ay << " at " << x << ',' << y;
        }
    }
}

TEST(ZoomedLines, ALineFarBeyondTheViewIsWalkedOnlyWhereItShows)
{
    // From a thousand million pixels left to as far right, on row 7: the row is black, nothing else.
    Block block{10, 0, 40, 15};
    DrawOnePixelLine(block.out(), -1.0e9, 7.5, 1.0e9, 7.5, 0, 0);
    for (std::int64_t y = 0; y < 15; ++y)
        for (std::int64_t x = 10; x < 50; ++x) EXPECT_EQ(block.ink(x, y), y == 7) << x << ',' << y;
}

TEST(ZoomedPicture, DotsAreSquaresOfTheZoomsSizeAndLinesStayInTheirBlock)
{
    Picture picture;
    picture.width = 40;
    picture.height = 30;
    picture.H = 29;
    picture.dots.push_back(PictureDot{1, 0, 0, 5, 6, true});
    picture.dots.push_back(PictureDot{2, 0, 0, 8, 6, false});  // outside the area: not drawn
    ViewZoom zoom;
    zoom.zoomAbout(0, 0, 2.5);
    zoom.pan(0.3, -0.4);
    // Control x of the dot's square: 5 * 2.5 + 0.3 = 12.8 to 15.3, its pixels 13 and 14; y: 14.6 to 17.1, 15 and 16.
    Block block{0, 0, 40, 40};
    DrawZoomedLinesAndDots(picture, zoom, block.out());
    for (std::int64_t y = 0; y < 40; ++y)
        for (std::int64_t x = 0; x < 40; ++x)
            EXPECT_EQ(block.ink(x, y), x >= 13 && x <= 14 && y >= 15 && y <= 16) << x << ',' << y;
    EXPECT_EQ(CoveredPixels(12.8, 15.3).first, 13);
    EXPECT_EQ(CoveredPixels(12.8, 15.3).end, 15);
}

// Issue 40, fault 12: zoomed, a point's square sat a row above (and a column beside) the place its lines met,
// which ran to the fitted value's position while the square stood on its pixel, the ceiling of that value.
TEST(ZoomedPicture, LinesMeetTheirPointsSquaresInTheMiddle)
{
    Picture picture;
    picture.width = 40;
    picture.height = 30;
    picture.H = 29;
    // P = 10.3 and Q = 10.3: the pixel is (11, 29 - 11); a vertical line from (11, 28) up to it.
    picture.dots.push_back(PictureDot{1, 10.3, 10.3, 11, 18, true});
    picture.lines.push_back(PictureLine{2, LineKind::Solid, 2, 1, 10.3, 1.3, 10.3, 10.3, 11, 28, 11, 18});
    ViewZoom zoom;
    zoom.zoomAbout(0, 0, 4.0);
    Block block{0, 0, 160, 130};
    DrawZoomedLinesAndDots(picture, zoom, block.out());
    // The square: columns 44..47, rows 72..75. The line's column is the square's middle one, and its last row
    // (row 18's middle, at 74) lies inside the square.
    for (std::int64_t x = 40; x < 52; ++x) EXPECT_EQ(block.ink(x, 90), x == 46) << x;
    for (std::int64_t y = 72; y < 76; ++y)
        for (std::int64_t x = 44; x < 48; ++x) EXPECT_TRUE(block.ink(x, y)) << x << ',' << y;
    EXPECT_FALSE(block.ink(46, 70));  // nothing above the square
    EXPECT_TRUE(block.ink(46, 76));   // the line from below joins it
}

TEST(InputLines, SplitAsALineReaderDoes)
{
    // The labels are the run's now (tests/input/record_notes_test.cpp holds them to the same file).
    InputBytes bytes;
    bytes.commands = "title\n1 1\r\n\n2 3 1 2\n";
    const InputLines lines = InputLines::Parse(bytes);
    EXPECT_EQ(lines.commandLines, (std::vector<std::string>{"title", "1 1", "", "2 3 1 2"}));
    EXPECT_TRUE(InputLines::Parse(InputBytes{}).commandLines.empty());
}

}  // namespace
}  // namespace zorvanta
