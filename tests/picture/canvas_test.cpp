// The picture canvas: pixels, lines with their clipping and dotted pattern, digits, the white rectangle.
#include "picture/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/bitmap_text.h"

namespace zorvanta {
namespace {

using testing::BitmapRows;
using testing::CountPixels;
using testing::kDigitCells;
using testing::Fill;
using testing::kGrey;

// Checks what Canvas writes into a Bitmap: single pixels, lines, digits and white rectangles.
// Where untouched pixels must differ from white ones, the bitmap is filled grey first, and then
// counts, rows of characters or the whole pixel array are compared. CanvasLine draws the line
// under test on such a bitmap. Its result is held against pixel lists for short lines, against
// ReferenceLine's unclipped walk for longer ones, and against ClosedFormLine where walking would
// take too long. Random segments come from Lcg with fixed seeds, so a failing one comes back on
// the next run.
constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();

using Pixels = std::vector<std::pair<int, int>>;

// The black pixels of a bitmap, row by row.
Pixels BlackPixels(const Bitmap& bitmap)
{
    Pixels found;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.pixel(x, y) == kBlack) found.emplace_back(x, y);
    return found;
}

Pixels Sorted(Pixels pixels)
{
    // Orders by row and then column, as BlackPixels finds them, so the tables can list pixels in
    // drawing order.
    std::sort(pixels.begin(), pixels.end(),
              [](auto a, auto b) { return std::pair(a.second, a.first) < std::pair(b.second, b.first); });
    return pixels;
}

bool Inside(const Bitmap& bitmap, std::int64_t x, std::int64_t y)
{
    // Compares in 64 bits, so a far-off coordinate is rejected before it is narrowed to int.
    return x >= 0 && y >= 0 && x < bitmap.width() && y < bitmap.height();
}

// The classic Bresenham walk over the whole segment, with no clipping: error term 2·minor − major, the minor
// axis steps when it is positive; start pixel drawn, end pixel not. Pixels outside the bitmap are skipped one
// by one.
void ReferenceLine(Bitmap& bitmap, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, bool dotted)
{
    const std::int64_t dx = x1 > x0 ? x1 - x0 : x0 - x1;
    const std::int64_t dy = y1 > y0 ? y1 - y0 : y0 - y1;
    const std::int64_t sx = x1 >= x0 ? 1 : -1;
    const std::int64_t sy = y1 >= y0 ? 1 : -1;
    const bool xMajor = dx >= dy;
    const std::int64_t major = xMajor ? dx : dy;
    const std::int64_t minor = xMajor ? dy : dx;
    std::int64_t x = x0;
    std::int64_t y = y0;
    // For (0,0) to (4,2) the error at the four pixels is 0, 4, 0, 4. The row steps after the
    // second pixel, which gives (0,0), (1,0), (2,1), (3,1).
    std::int64_t error = 2 * minor - major;
    // Stopping before major leaves out the end pixel and draws nothing for a line of zero length.
    for (std::int64_t i = 0; i < major; ++i) {
        // Steps outside the bitmap still advance i, so the dotted phase counts from the true start
        // and not from the edge.
        if (Inside(bitmap, x, y))
            bitmap.setPixel(static_cast<int>(x), static_cast<int>(y), dotted && i % 6 >= 3 ? kWhite : kBlack);
        // Strictly greater: an exact half keeps the minor coordinate, so (0,0) to (2,1) stays in
        // row 0 for both of its pixels.
        if (error > 0) {
            if (xMajor) y += sy; else x += sx;
            error -= 2 * major;
        }
        error += 2 * minor;
        if (xMajor) x += sx; else y += sy;
    }
}

// The same walk in closed form, for segments too long to walk: pixel i has the minor offset
// floor((2·i·minor + major − 1) / (2·major)). Only the steps whose major coordinate lies in the bitmap are visited.
void ClosedFormLine(Bitmap& bitmap, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, bool dotted)
{
    // With ends at the 32-bit limits both i and minor can come near 2^32, and 2 * i * minor then
    // needs about 65 bits.
    __extension__ typedef __int128 Wide;
    const Wide dx = x1 > x0 ? Wide{x1} - x0 : Wide{x0} - x1;
    const Wide dy = y1 > y0 ? Wide{y1} - y0 : Wide{y0} - y1;
    const bool xMajor = dx >= dy;
    const Wide major = xMajor ? dx : dy;
    const Wide minor = xMajor ? dy : dx;
    // The loop runs over the bitmap's own columns or rows, so its cost does not depend on the
    // segment's length.
    const int size = xMajor ? bitmap.width() : bitmap.height();
    const std::int64_t u0 = xMajor ? x0 : y0;
    const std::int64_t su = (xMajor ? x1 >= x0 : y1 >= y0) ? 1 : -1;
    const std::int64_t sv = (xMajor ? y1 >= y0 : x1 >= x0) ? 1 : -1;
    for (int u = 0; u < size; ++u) {
        // The step at which the walk reaches major coordinate u: going left from 4, coordinate 1
        // is step 3.
        const Wide i = su > 0 ? Wide{u} - u0 : Wide{u0} - u;
        // Drops coordinates before the start and from the end pixel on. It also skips segments of
        // zero length, which would divide by zero below.
        if (i < 0 || i >= major) continue;
        // The added major - 1 rounds exact halves down, as the walk does. For (0,0) to (4,2),
        // steps 0 to 3 give 3/8, 7/8, 11/8 and 15/8, so offsets 0, 0, 1, 1.
        const Wide m = (2 * i * minor + major - 1) / (2 * major);
        const Wide v = Wide{xMajor ? y0 : x0} + sv * m;
        if (v < 0 || v >= (xMajor ? bitmap.height() : bitmap.width())) continue;
        const int x = xMajor ? u : static_cast<int>(v);
        const int y = xMajor ? static_cast<int>(v) : u;
        bitmap.setPixel(x, y, dotted && i % 6 >= 3 ? kWhite : kBlack);
    }
}

Bitmap CanvasLine(int width, int height, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                  bool dotted)
{
    Bitmap bitmap(width, height);
    // A new bitmap is white, and the white gaps of a dotted line would not show on it.
    Fill(bitmap, kGrey);
    Canvas canvas(bitmap);
    canvas.SetPenStyle(dotted ? PenStyle::Dotted : PenStyle::Solid);
    canvas.MoveTo(x0, y0);
    canvas.LineTo(x1, y1);
    return bitmap;
}

// A small deterministic generator for the segment tables.
struct Lcg {
    std::uint64_t state;
    std::int64_t next(std::int64_t low, std::int64_t high)  // low..high inclusive
    {
        // The unsigned product wraps modulo 2^64, which is well defined and part of the generator.
        state = state * 6364136223846793005u + 1442695040888963407u;
        // Takes the upper 31 bits, since the low bits of such a generator repeat after short
        // periods. The span high - low + 1 must therefore stay well below 2^31; the widest used
        // here is 600001.
        return low + static_cast<std::int64_t>((state >> 33) % static_cast<std::uint64_t>(high - low + 1));
    }
};

TEST(CanvasPixel, SetsInsideAndIgnoresOutside)
{
    Bitmap bitmap(10, 8);
    Canvas canvas(bitmap);
    const std::pair<std::int64_t, std::int64_t> outside[] = {
        {-1, 0}, {0, -1}, {10, 0}, {0, 8}, {10, 8}, {kMin32, 3}, {3, kMax32 + 1},
        {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& [x, y] : outside) canvas.SetPixel(x, y, kBlack);
    EXPECT_EQ(CountPixels(bitmap, kBlack), 0);

    canvas.SetPixel(0, 0, kBlack);
    canvas.SetPixel(9, 7, 0x00123456);
    EXPECT_EQ(bitmap.pixel(0, 0), kBlack);
    EXPECT_EQ(bitmap.pixel(9, 7), 0x00123456u);
    // Of 80 pixels, white from the start, two were set; the calls outside must not have changed
    // any other.
    EXPECT_EQ(CountPixels(bitmap, kWhite), 78);
}

TEST(CanvasLine, CoversStartPixelButNotEndPixel)
{
    struct Case { int x0, y0, x1, y1; Pixels pixels; };
    const Case cases[] = {
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {4, 2, 0, 0, {{4, 2}, {3, 2}, {2, 1}, {1, 1}}},
        {0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
        {0, 3, 7, 0, {{0, 3}, {1, 3}, {2, 2}, {3, 2}, {4, 1}, {5, 1}, {6, 0}}},
        {2, 5, 2, 1, {{2, 5}, {2, 4}, {2, 3}, {2, 2}}},
        {1, 1, 4, 4, {{1, 1}, {2, 2}, {3, 3}}},
        {5, 1, 1, 5, {{5, 1}, {4, 2}, {3, 3}, {2, 4}}},
        // Exact halves round toward the start.
        {0, 0, 2, 1, {{0, 0}, {1, 0}}},
        {2, 1, 0, 0, {{2, 1}, {1, 1}}},
        {0, 0, 1, 2, {{0, 0}, {0, 1}}},
        {3, 3, 4, 3, {{3, 3}}},
        {3, 3, 3, 3, {}},
        // Cut off at the edges.
        {-2, 1, 3, 1, {{0, 1}, {1, 1}, {2, 1}}},
        {6, 6, 9, 9, {{6, 6}, {7, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1);
        const Bitmap bitmap = CanvasLine(8, 8, c.x0, c.y0, c.x1, c.y1, false);
        EXPECT_EQ(BlackPixels(bitmap), Sorted(c.pixels));
        // Counting the grey left over also catches pixels drawn in a colour other than black,
        // which the list above would miss.
        EXPECT_EQ(CountPixels(bitmap, kGrey), 64 - static_cast<int>(c.pixels.size()));
    }
}

TEST(CanvasLine, PenStaysAtTheEndOfEachLine)
{
    Bitmap bitmap(5, 5);
    Canvas canvas(bitmap);
    canvas.MoveTo(0, 0);
    canvas.LineTo(3, 0);
    // Starts where the first line ended and draws the corner (3, 0), which that line left out.
    canvas.LineTo(3, 3);
    canvas.MoveTo(0, 4);
    // Replaces the position set just before without drawing, so the next line begins at column 1.
    canvas.MoveTo(1, 4);
    canvas.LineTo(4, 4);
    EXPECT_EQ(BitmapRows(bitmap, 0, 0, 5, 5),
              (std::vector<std::string>{"####.", "...#.", "...#.", ".....", ".###."}));
}

TEST(CanvasLine, DottedPatternCountsFromTheStartPixel)
{
    struct Case { int x0, x1; const char* row; };
    const Case cases[] = {
        {0, 14, "###...###...##oo"},
        {0, 5, "###..ooooooooooo"},
        {-4, 10, "..###...##oooooo"},   // the phase runs on outside the bitmap
        {10, -5, "..###...###ooooo"},   // right to left
        {-3, 40, "...###...###...#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x0 << " -> " << c.x1);
        // '#' is black, '.' a white gap and 'o' untouched grey. From -4 to 10, column 0 is step 4
        // and falls into the first gap: two gap pixels, three black, three gap, two black, then
        // grey from column 10.
        const Bitmap bitmap = CanvasLine(16, 3, c.x0, 1, c.x1, 1, true);
        EXPECT_EQ(BitmapRows(bitmap, 0, 1, 16, 1)[0], c.row);
        EXPECT_EQ(BitmapRows(bitmap, 0, 0, 16, 1)[0], "oooooooooooooooo");
    }

    // The style applies to each line as it is drawn.
    Bitmap bitmap(8, 2);
    Fill(bitmap, kGrey);
    Canvas canvas(bitmap);
    canvas.SetPenStyle(PenStyle::Dotted);
    canvas.MoveTo(0, 0);
    canvas.LineTo(8, 0);
    canvas.SetPenStyle(PenStyle::Solid);
    canvas.MoveTo(0, 1);
    canvas.LineTo(8, 1);
    EXPECT_EQ(BitmapRows(bitmap, 0, 0, 8, 2), (std::vector<std::string>{"###...##", "########"}));
}

TEST(CanvasLine, MatchesTheUnclippedWalkNearTheBitmap)
{
    Lcg random{12345};
    for (int n = 0; n < 600; ++n) {
        // The ends range about 40 pixels past each side of the 40 by 30 bitmap, so segments may
        // lie inside it, cross one or more edges, or miss it.
        const std::int64_t x0 = random.next(-40, 80), y0 = random.next(-40, 70);
        const std::int64_t x1 = random.next(-40, 80), y1 = random.next(-40, 70);
        for (const bool dotted : {false, true}) {
            SCOPED_TRACE(::testing::Message() << x0 << "," << y0 << " -> " << x1 << "," << y1 << " dotted " << dotted);
            Bitmap expected(40, 30);
            Fill(expected, kGrey);
            ReferenceLine(expected, x0, y0, x1, y1, dotted);
            ASSERT_EQ(CanvasLine(40, 30, x0, y0, x1, y1, dotted).pixels(), expected.pixels());
        }
    }
}

TEST(CanvasLine, MatchesTheUnclippedWalkFromFarOutside)
{
    // Segments through a point of the bitmap, with both ends hundreds of thousands of pixels away.
    Lcg random{987654321};
    for (int n = 0; n < 24; ++n) {
        const std::int64_t cx = random.next(0, 39), cy = random.next(0, 29);
        const std::int64_t ax = random.next(-300000, 300000), ay = random.next(-300000, 300000);
        const std::int64_t x0 = ax, y0 = ay;
        // Mirrors the start through (cx, cy): with cx 20 and a start at -1000 the end is 1040. The
        // shift of up to 3 varies the slope and moves the midpoint by at most 1.5 pixels on each
        // axis.
        const std::int64_t x1 = 2 * cx - ax + random.next(-3, 3), y1 = 2 * cy - ay + random.next(-3, 3);
        for (const bool dotted : {false, true}) {
            SCOPED_TRACE(::testing::Message() << x0 << "," << y0 << " -> " << x1 << "," << y1 << " dotted " << dotted);
            Bitmap expected(40, 30);
            Fill(expected, kGrey);
            ReferenceLine(expected, x0, y0, x1, y1, dotted);
            const Bitmap drawn = CanvasLine(40, 30, x0, y0, x1, y1, dotted);
            ASSERT_GT(CountPixels(expected, kGrey), 0);
            // Together with the check above, makes sure the reference drew something but did not
            // cover the bitmap; two untouched bitmaps would compare equal and prove nothing.
            ASSERT_LT(CountPixels(expected, kGrey), 40 * 30);
            ASSERT_EQ(drawn.pixels(), expected.pixels());
        }
    }
}

TEST(CanvasLine, EndsAtTheLimitsOfThe32BitRange)
{
    // The closed form of the classic walk serves as reference here; walking 2^32 steps is out of the question.
    constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
    struct Case { std::int64_t x0, y0, x1, y1; };
    // Both directions and both major axes occur. Some ends lie at 2^32, outside the 32-bit range,
    // and one segment starts near the bitmap and leaves it for good.
    const Case cases[] = {
        {kMin32, kMin32, kMax32, kMax32},
        {kMax32, kMax32, kMin32, kMin32},
        {kMin32, 10, kMax32, 20},
        {kMax32, 0, kMin32, 29},
        {5, kMin32, 12, kMax32},
        {0, 4294967296, 30, kMin32},
        {kMin32, 4294967296 - 7, kMax32, kMin32 + 3},
        {-1000, -800, kMax32, kMax32 - 123456},
    };
    for (const Case& c : cases) {
        for (const bool dotted : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1 << " dotted " << dotted);
            Bitmap expected(40, 30);
            Fill(expected, kGrey);
            ClosedFormLine(expected, c.x0, c.y0, c.x1, c.y1, dotted);
            EXPECT_EQ(CanvasLine(40, 30, c.x0, c.y0, c.x1, c.y1, dotted).pixels(), expected.pixels());
        }
    }

    // The diagonal through the corner: pixels (k, k), whose step from the start is k + 2^31.
    const Bitmap diagonal = CanvasLine(40, 30, kMin32, kMin32, kMax32, kMax32, true);
    for (int k = 0; k < 30; ++k) {
        SCOPED_TRACE(k);
        // 2^31 leaves 2 when divided by 6, so pixel (0, 0) is the last black one of its group, k =
        // 1 to 3 are white and k = 4 is black again.
        EXPECT_EQ(diagonal.pixel(k, k), (k + 2147483648LL) % 6 < 3 ? kBlack : kWhite);
    }
    // The bitmap is 30 high, so the diagonal covers 30 pixels, black and white together.
    EXPECT_EQ(CountPixels(diagonal, kGrey), 40 * 30 - 30);

    // Points beyond the canvas's coordinate limit are held at it.
    constexpr std::int64_t limit = kCanvasCoordinateLimit;
    Bitmap held(40, 30);
    Fill(held, kGrey);
    ClosedFormLine(held, -limit, -limit + 5, limit, limit, false);
    // Each coordinate is held on its own: the start row is already within the limit and keeps its
    // offset of 5, while the other three move to the limit. -kMax64 - 1 is the smallest 64-bit
    // value, written so that no literal overflows.
    EXPECT_EQ(CanvasLine(40, 30, -kMax64 - 1, -limit + 5, kMax64, kMax64, false).pixels(), held.pixels());
}

TEST(CanvasText, DigitsStandInWhiteCells)
{
    // Ten cells take 60 of the 62 columns. The rest is a grey frame one pixel wide, which a cell
    // that spilled over would break.
    Bitmap bitmap(62, 13);
    Fill(bitmap, kGrey);
    Canvas canvas(bitmap);
    canvas.TextOut(1, 1, "0123456789");

    const std::vector<std::string> rows = BitmapRows(bitmap, 0, 0, 62, 13);
    EXPECT_EQ(rows.front(), std::string(62, 'o'));
    EXPECT_EQ(rows.back(), std::string(62, 'o'));
    for (int r = 0; r < kNumberCellHeight; ++r) {
        std::string expected = "o";
        // Joins row r of all ten cells, so one comparison covers both the shapes and the spacing
        // of the digits.
        for (const auto& cell : kDigitCells) expected += cell[static_cast<std::size_t>(r)];
        expected += "o";
        EXPECT_EQ(rows[static_cast<std::size_t>(r) + 1], expected) << "row " << r;
    }

    // Every digit differs from every other.
    for (std::size_t a = 0; a < kDigitCells.size(); ++a)
        for (std::size_t b = a + 1; b < kDigitCells.size(); ++b) EXPECT_NE(kDigitCells[a], kDigitCells[b]) << a << b;
}

TEST(CanvasText, CellsAreCutOffAtTheEdgesAndOnlyDigitsAreDrawn)
{
    Bitmap bitmap(8, 6);
    Fill(bitmap, kGrey);
    Canvas canvas(bitmap);
    // The cell starts three columns left of the bitmap and four rows above it, so its right half
    // shows in columns 0 to 2, beginning with its fifth row.
    canvas.TextOut(-3, -4, "8");
    // A character that is not a digit still whitens its cell, here the corner from (5, 3), but
    // gets no strokes.
    canvas.TextOut(5, 3, "-");
    // At this position, adding the cell's width would overflow 64 bits; the call must draw
    // nothing. The next line does the same at the other extreme, for the row.
    canvas.TextOut(std::numeric_limits<std::int64_t>::max(), 0, "1");
    canvas.TextOut(0, std::numeric_limits<std::int64_t>::min(), "1");
    EXPECT_EQ(BitmapRows(bitmap, 0, 0, 8, 6),
              (std::vector<std::string>{".#.ooooo", "#..ooooo", ".#.ooooo", ".#.oo...", "#..oo...", "...oo..."}));
}

TEST(CanvasWhite, PaintsTheRectangleWithinTheBitmap)
{
    constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
    struct Case { std::int64_t left, top, right, bottom; int white; };
    // Right and bottom are exclusive: 0,0 to 3,2 is 6 pixels, and -5,-5 to 2,2 leaves the 4 inside
    // the bitmap. Empty and reversed rectangles paint nothing, and the full 64-bit range paints
    // all 80.
    const Case cases[] = {
        {0, 0, 3, 2, 6}, {-5, -5, 2, 2, 4}, {8, 6, 100, 100, 4}, {3, 3, 3, 9, 0}, {5, 5, 2, 2, 0},
        {10, 0, 20, 8, 0}, {kMin64, kMin64, kMax64, kMax64, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.left << "," << c.top << " - " << c.right << "," << c.bottom);
        Bitmap bitmap(10, 8);
        Fill(bitmap, kGrey);
        Canvas(bitmap).PaintWhite(c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(CountPixels(bitmap, kWhite), c.white);
    }

    Bitmap bitmap(5, 4);
    Fill(bitmap, kGrey);
    Canvas(bitmap).PaintWhite(1, 1, 3, 9);
    EXPECT_EQ(BitmapRows(bitmap, 0, 0, 5, 4), (std::vector<std::string>{"ooooo", "o..oo", "o..oo", "o..oo"}));
}

// A bitmap is made white and skips the clearing until something is written into it; every way of writing counts.
TEST(CanvasWhite, ClearsEveryBitmapThatWasWrittenInto)
{
    struct Case { const char* name; void (*write)(Canvas&); };
    const Case cases[] = {
        {"a pixel", [](Canvas& canvas) { canvas.SetPixel(2, 1, kBlack); }},
        {"a line", [](Canvas& canvas) { canvas.MoveTo(0, 0); canvas.LineTo(4, 3); }},
        {"digits", [](Canvas& canvas) { canvas.TextOut(0, -2, "8"); }},
        {"a row", [](Canvas& canvas) { canvas.bitmap().row(3)[4] = kGrey; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap bitmap(5, 4);
        EXPECT_TRUE(bitmap.blank());
        Canvas canvas(bitmap);
        // The bitmap is still blank here, so the count must be right whether the painting is done
        // or skipped.
        canvas.PaintWhite(0, 0, 5, 4);
        EXPECT_EQ(CountPixels(bitmap, kWhite), 20);
        c.write(canvas);
        EXPECT_FALSE(bitmap.blank());
        // Shows that the write left something that is not white; otherwise the last count would
        // hold even without clearing.
        EXPECT_LT(CountPixels(bitmap, kWhite), 20);
        canvas.PaintWhite(0, 0, 5, 4);
        // A way of writing that left the bitmap marked blank would let PaintWhite skip its work,
        // and the written pixels would still be missing from this count.
        EXPECT_EQ(CountPixels(bitmap, kWhite), 20);
    }
}

}  // namespace
}  // namespace zorvanta
