// The picture's real positions, as the picture files place its points, lines and number cells.
#include "picture/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zorvanta {
namespace {

// H is the bottom pixel row, from which Q counts upwards: at height 384, H is 383 and Q = 0 lies
// in row 383.
Picture Area(std::int32_t width, std::int32_t height)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.H = height - 1;
    return picture;
}

TEST(PicturePositions, WholeNumbersLieOnTheirPixelsCentres)
{
    const Picture picture = Area(512, 384);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { double P, Q; std::int64_t X, Y; double x, y; };
    // A finite P, Q gives x = P + 0.5 and y = H - Q + 0.5: 100.25, 0.5 becomes 100.75, 383.0,
    // although its pixel is the rounded-up 101, 382. In the last row neither value is finite, and
    // the centre of pixel X, Y is expected instead.
    const Case cases[] = {
        {0, 0, 0, 383, 0.5, 383.5},
        {511, 383, 511, 0, 511.5, 0.5},
        {100.25, 0.5, 101, 382, 100.75, 383.0},
        {-3, 1e300, -3, 383 - 2147483647LL, -2.5, -1099511627776.0},  // held within 2^40
        {nan, inf, -2147483648LL, 383 - 2147483647LL, -2147483647.5, 383.5 - 2147483647.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.P << "," << c.Q);
        const RealPoint at = RealPosition(picture, PictureDot{1, c.P, c.Q, c.X, c.Y, true});
        EXPECT_EQ(at.x, c.x);
        EXPECT_EQ(at.y, c.y);
    }
    // A number's cell: from the top-left corner of its point's pixel, by the cell's offsets.
    const PictureNumber number{12, "12", 489.5, 0.25, -22, 8, 490 - 22, 383 + 8};
    // Unlike RealPosition, no half pixel is added: x is 467.5 and y is 390.75.
    const RealPoint cell = RealCell(picture, number);
    EXPECT_EQ(cell.x, 489.5 - 22);
    EXPECT_EQ(cell.y, 383 - 0.25 + 8);
}

TEST(PicturePositions, VisiblePartOfALine)
{
    const Picture picture = Area(100, 50);
    struct Case {
        const char* what;
        RealPoint from, to;
        bool visible;
        RealPoint visibleFrom, visibleTo;
        double skipped;
    };
    // With the margin of 2.0 passed below, x is kept from -2 to 102 and y from -2 to 52. `skipped`
    // is the length cut before the start: -1000 to -2 gives 998, while a cut at the far end leaves
    // it 0.
    const Case cases[] = {
        {"inside", {1, 1}, {99, 49}, true, {1, 1}, {99, 49}, 0},
        {"from far left", {-1000, 10}, {50, 10}, true, {-2, 10}, {50, 10}, 998},
        {"to far below", {10, 10}, {10, 1e12}, true, {10, 10}, {10, 52}, 0},
        {"across", {-10, 25}, {110, 25}, true, {-2, 25}, {102, 25}, 8},
        {"beside", {-10, -10}, {-10, 60}, false, {}, {}, 0},
        {"a point", {5, 5}, {5, 5}, true, {5, 5}, {5, 5}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto part = VisiblePart(picture, c.from, c.to, 2.0);
        ASSERT_EQ(part.has_value(), c.visible);
        // For "beside" there is no part to dereference, so its empty expected ends are not read.
        if (!part) continue;
        EXPECT_DOUBLE_EQ(part->from.x, c.visibleFrom.x);
        EXPECT_DOUBLE_EQ(part->from.y, c.visibleFrom.y);
        EXPECT_DOUBLE_EQ(part->to.x, c.visibleTo.x);
        EXPECT_DOUBLE_EQ(part->to.y, c.visibleTo.y);
        EXPECT_DOUBLE_EQ(part->skipped, c.skipped);
    }
}

}  // namespace
}  // namespace zorvanta
