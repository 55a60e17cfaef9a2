// Drawing the picture: the picture table in the report and the pixels of the bitmap.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "arithmetic/run_error.h"
#include "picture/canvas.h"
#include "picture/drawing.h"
#include "picture/picture.h"
#include "report/report.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"
#include "workspace/workspace.h"

namespace zorvanta {
namespace {

using testing::BitmapRows;
using testing::CountPixels;
using testing::Fill;
using testing::kDigitCells;
using testing::kGrey;

const std::vector<std::string> kTableHead = {"rPQWrite", "     i     P     Q"};

class DrawPictureTest : public ::testing::Test {
protected:
    // Gives point i the picture coordinates P, Q as the commands left them.
    void Place(std::int32_t i, double P, double Q) { ws_->picture[i] = PicturePoint{P, Q}; }

    void Command(std::int32_t Cmd, std::int32_t i1, std::int32_t i2 = 0, std::int32_t i3 = 0)
    {
        const std::int32_t c = ++ws_->Cmdn;
        ws_->Cmd[c] = Cmd;
        ws_->i1[c] = i1;
        ws_->i2[c] = i2;
        ws_->i3[c] = i3;
        ws_->Built[i1] = 1;
    }

    // A picture bitmap that an earlier drawing created at another size, painted grey.
    void EarlierBitmap(int width, int height)
    {
        const PixelSize control = host_.controlSize;
        host_.controlSize = PixelSize{width, height};
        Fill(host_.PictureCanvas(), kGrey);
        host_.controlSize = control;
    }

    // Draws into a fresh report and returns the report's lines.
    std::vector<std::string> Draw()
    {
        {
            Report report(host_);
            report.Create();
            try {
                DrawPicture(*ws_, report, host_, picture_);
            } catch (const RunError& error) {
                error_ = error.what();
            }
            report.Close();
        }
        return testing::SplitReport(dir_.read(kReportFileName));
    }

    const Bitmap& bitmap() const { return *host_.picture.get(); }

    // The 6 x 11 cell at (x, y) as text.
    std::vector<std::string> Cell(int x, int y) const { return BitmapRows(bitmap(), x, y, 6, 11); }

    // The two-command construction: point 1 where the picture starts, point 2 built from it by command 1;
    // fitted to (0, 63.75) and (511, 319.25), at pixels (0, 319) and (511, 63).
    void TwoCommands()
    {
        Place(1, 0, 0);
        Place(2, 8, 4);
        Command(1, 1);
        Command(1, 2, 1);
    }

    testing::TempDir dir_;
    testing::RecordingHost host_;
    std::unique_ptr<Workspace> ws_ = std::make_unique<Workspace>();
    Picture picture_;
    std::string error_;
};

TEST_F(DrawPictureTest, TwoCommandsWithoutNumbers)
{
    TwoCommands();
    std::vector<std::string> expected = kTableHead;
    expected.insert(expected.end(), {"     1     0    64", "     2   511   319"});
    EXPECT_EQ(Draw(), expected);
    EXPECT_EQ(error_, "");

    ASSERT_NE(host_.picture.get(), nullptr);
    ASSERT_EQ(bitmap().width(), 512);
    ASSERT_EQ(bitmap().height(), 384);
    // The line from (0, 319) to (511, 63): one pixel in each column 0..510, its end pixel being point 2's.
    const std::pair<int, int> black[] = {{0, 319}, {1, 318}, {2, 318}, {255, 191}, {489, 74}, {510, 64}, {511, 63}};
    for (const auto& [x, y] : black) EXPECT_EQ(bitmap().pixel(x, y), kBlack) << x << "," << y;
    EXPECT_EQ(CountPixels(bitmap(), kBlack), 512);
    EXPECT_EQ(CountPixels(bitmap(), kWhite), 512 * 384 - 512);
    for (int x = 0; x < 512; ++x) {
        int inColumn = 0;
        for (int y = 0; y < 384; ++y) inColumn += bitmap().pixel(x, y) == kBlack;
        EXPECT_EQ(inColumn, 1) << "column " << x;
    }
}

TEST_F(DrawPictureTest, TwoCommandsWithNumbers)
{
    TwoCommands();
    host_.nomera = true;
    Draw();

    EXPECT_EQ(Cell(0, 327), kDigitCells[1]);
    EXPECT_EQ(Cell(489, 71), kDigitCells[2]);
    // The white box of "2" hides the line where it crosses the cell away from the glyph.
    EXPECT_EQ(bitmap().pixel(490, 74), kWhite);
    EXPECT_EQ(bitmap().pixel(493, 72), kWhite);
    EXPECT_EQ(bitmap().pixel(494, 72), kWhite);
    EXPECT_EQ(bitmap().pixel(488, 75), kBlack);
    EXPECT_EQ(bitmap().pixel(495, 71), kBlack);
    EXPECT_EQ(bitmap().pixel(0, 319), kBlack);
    EXPECT_EQ(bitmap().pixel(511, 63), kBlack);
}

TEST_F(DrawPictureTest, NumbersMoveAwayFromTheRightAndBottomEdges)
{
    // Points 1 and 2 span the whole picture, so fitting leaves every point where it is.
    struct Case { double P, Q; int cellX, cellY; };
    const Case cases[] = {
        {489, 200, 489, 191},  // X0 = 489 is not beyond W - 22
        {490, 200, 468, 191},  // X0 = 490 moves 22 to the left
        {200, 15, 200, 376},   // Y0 = 368 stands 8 below
        {200, 14, 200, 354},   // Y0 = 369 stands 15 above
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.P << "," << c.Q);
        ws_ = std::make_unique<Workspace>();
        host_.picture = PictureSlot();
        host_.nomera = true;
        Place(1, 0, 0);
        Place(2, 511, 383);
        Place(3, c.P, c.Q);
        Command(1, 1);
        Command(1, 2, 1);
        Command(1, 3, 2);
        Draw();
        EXPECT_EQ(ws_->picture[3].P, c.P);
        EXPECT_EQ(ws_->picture[3].Q, c.Q);
        std::vector<std::string> three = kDigitCells[3];
        for (int r = 0; r < 11; ++r)
            if (c.cellY + r >= 384) three[static_cast<std::size_t>(r)] = "      ";  // below the bitmap
        EXPECT_EQ(Cell(c.cellX, c.cellY), three);
        // Point 1 at (0, 383) has its number above it, point 2 at (511, 0) to the left.
        EXPECT_EQ(Cell(0, 368), kDigitCells[1]);
        EXPECT_EQ(Cell(489, 8), kDigitCells[2]);
    }
}

TEST_F(DrawPictureTest, PointARoundingStepBeyondTheEdgeTakesTheLastColumnOrTheTopRow)
{
    // The fit leaves point 2 a rounding step beyond the right edge (P = 511.00000000000006, whose ceiling is 512)
    // or above the top (Q = 383.00000000000006, row -1). It takes column 511 (row 0): its pixel is set, its line
    // ends on it and its number stands where a point in that column (row) has its number. The report keeps the
    // fitted values. The bitmap, made by an earlier drawing in a larger window, has column 512 (which stays white).
    struct Case {
        double P2, Q2;            // point 2 before the fit; point 1 is at (0, 0)
        double fittedP, fittedQ;  // point 2 after it
        std::string tableLine1, tableLine2;
        std::int64_t x1, y1, x2, y2;  // the pixels of points 1 and 2
        std::int64_t cellX, cellY;    // the cell of the number 2
    };
    const Case cases[] = {
        {5.11, 3.83, 511.00000000000006, 383, "     1     0     0", "     2   511   383", 0, 383, 511, 0, 489, 8},
        {0.17, 0.34, 351.25, 383.00000000000006, "     1   160     0", "     2   351   383", 160, 383,
         352, 0, 352, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.P2 << "," << c.Q2);
        ws_ = std::make_unique<Workspace>();
        host_.picture = PictureSlot();
        EarlierBitmap(600, 400);
        Place(1, 0, 0);
        Place(2, c.P2, c.Q2);
        Command(1, 1);
        Command(1, 2, 1);
        host_.nomera = true;
        std::vector<std::string> expected = kTableHead;
        expected.insert(expected.end(), {c.tableLine1, c.tableLine2});
        EXPECT_EQ(Draw(), expected);
        EXPECT_EQ(ws_->picture[2].P, c.fittedP);
        EXPECT_EQ(ws_->picture[2].Q, c.fittedQ);

        ASSERT_EQ(picture_.dots.size(), 2u);
        EXPECT_EQ(picture_.dots[1].X, c.x2);
        EXPECT_EQ(picture_.dots[1].Y, c.y2);
        EXPECT_TRUE(picture_.dots[1].drawn);
        ASSERT_EQ(picture_.lines.size(), 1u);
        EXPECT_EQ(picture_.lines[0].toX, c.x2);
        EXPECT_EQ(picture_.lines[0].toY, c.y2);
        EXPECT_EQ(picture_.lines[0].toP, c.fittedP);

        Bitmap painted(600, 400);
        Canvas canvas(painted);
        canvas.PaintWhite(0, 0, 600, 400);
        canvas.SetPixel(c.x1, c.y1, kBlack);
        canvas.SetPixel(c.x2, c.y2, kBlack);
        canvas.MoveTo(c.x1, c.y1);
        canvas.LineTo(c.x2, c.y2);
        canvas.TextOut(c.x1, c.y1 - 15, "1");
        canvas.TextOut(c.cellX, c.cellY, "2");
        EXPECT_TRUE(bitmap().pixels() == painted.pixels());
        EXPECT_EQ(bitmap().pixel(c.x2, c.y2), kBlack);
        EXPECT_EQ(Cell(static_cast<int>(c.cellX), static_cast<int>(c.cellY)), kDigitCells[2]);
        for (int y = 0; y < 400; ++y) EXPECT_EQ(bitmap().pixel(512, y), kWhite) << "row " << y;
    }
}

TEST_F(DrawPictureTest, FirstCommandDrawsNoLine)
{
    for (const std::int32_t kind : {1, 2}) {
        SCOPED_TRACE(kind);
        ws_ = std::make_unique<Workspace>();
        host_.picture = PictureSlot();
        // Were the first command drawn, its line would run from point 3 at (0, 0) down column 0 to point 1.
        Place(1, 0, 0);
        Place(2, 511, 383);
        Place(3, 0, 383);
        Command(kind, 1, 3, 3);
        Command(1, 2, 1);
        Command(1, 3, 2);
        Draw();
        for (int y = 1; y < 383; ++y) EXPECT_EQ(bitmap().pixel(0, y), kWhite) << "row " << y;
        // Two lines of 511 pixels each, and point 3, the end of the second.
        EXPECT_EQ(CountPixels(bitmap(), kBlack), 1023);
        EXPECT_EQ(bitmap().pixel(0, 0), kBlack);
        EXPECT_EQ(BitmapRows(bitmap(), 0, 0, 4, 1)[0], "####");
    }
}

TEST_F(DrawPictureTest, DottedGapsPaintWhiteOverAPoint)
{
    // Point 4 at (4, 383) lies in the first gap of the dotted line from point 1 (0, 383) to point 3 (100, 383).
    Place(1, 0, 0);
    Place(2, 511, 383);
    Place(4, 4, 0);
    Place(3, 100, 0);
    Command(1, 1);
    Command(1, 2, 1);
    Command(1, 4, 1);
    Command(2, 3, 1, 2);
    Draw();

    std::string row;
    for (int x = 0; x < 100; ++x) row += x % 6 < 3 ? '#' : '.';
    row += "#.";  // point 3, the end pixel of both dotted lines, then nothing
    EXPECT_EQ(BitmapRows(bitmap(), 0, 383, 102, 1)[0], row);
    EXPECT_EQ(bitmap().pixel(4, 383), kWhite) << "point 4";
    // The second dotted line, from point 2 at (511, 0), drawn last: its pixels 0..2 black, 3..5 white, 6 black.
    const std::pair<int, int> second[] = {{511, 0}, {510, 1}, {509, 2}, {508, 3}, {507, 4}, {506, 5}, {505, 6}};
    std::string pattern;
    for (const auto& [x, y] : second) pattern += bitmap().pixel(x, y) == kBlack ? '#' : '.';
    EXPECT_EQ(pattern, "###...#");
}

TEST_F(DrawPictureTest, PositionsAreCeilingsSaturatedToThe32BitRange)
{
    // Point 50, which no command builds, keeps its raw P and Q and starts the second dotted line of command 3.
    constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { double P, Q; std::int64_t X, Y; };
    const Case cases[] = {
        {-0.5, -0.5, 0, 383},
        {-1.5, 0.25, -1, 382},
        {2147483646.5, -2147483648.75, kMax32, 383 - kMin32},
        {1e300, -1e300, kMax32, 383 - kMin32},
        {-1e300, 1e300, kMin32, 383 - kMax32},
        {nan, nan, kMin32, 383 - kMin32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.P << "," << c.Q);
        ws_ = std::make_unique<Workspace>();
        host_.picture = PictureSlot();
        Place(1, 0, 0);
        Place(2, 511, 383);
        Place(3, 100, 100);
        Place(50, c.P, c.Q);
        Command(1, 1);
        Command(1, 2, 1);
        Command(2, 3, 1, 50);
        Draw();

        Bitmap expected(512, 384);
        Canvas canvas(expected);
        canvas.SetPixel(0, 383, kBlack);
        canvas.SetPixel(511, 0, kBlack);
        canvas.SetPixel(100, 283, kBlack);
        canvas.MoveTo(0, 383);
        canvas.LineTo(511, 0);
        canvas.SetPenStyle(PenStyle::Dotted);
        canvas.MoveTo(0, 383);
        canvas.LineTo(100, 283);
        canvas.MoveTo(c.X, c.Y);
        canvas.LineTo(100, 283);
        EXPECT_TRUE(bitmap().pixels() == expected.pixels());
    }
}

TEST_F(DrawPictureTest, ClearsOnlyWithinTheScreenSize)
{
    EarlierBitmap(512, 384);
    host_.screenSize = PixelSize{300, 200};
    TwoCommands();
    Draw();

    int wrong = 0;
    for (int y = 0; y < 384; ++y) {
        for (int x = 0; x < 512; ++x) {
            const std::uint32_t p = bitmap().pixel(x, y);
            const bool onScreen = x < 300 && y < 200;
            if (p != kBlack && p != (onScreen ? kWhite : kGrey)) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(CountPixels(bitmap(), kBlack), 512);
    EXPECT_EQ(CountPixels(bitmap(), kWhite), 300 * 200 - 61);
}

TEST_F(DrawPictureTest, BitmapSmallerThanTheControlCutsOffTheRest)
{
    EarlierBitmap(300, 200);
    TwoCommands();
    host_.nomera = true;
    Draw();
    ASSERT_EQ(bitmap().width(), 300);
    // Only the part of the line from column 240 on reaches the bitmap; nothing is left grey.
    EXPECT_EQ(CountPixels(bitmap(), kBlack), 61);
    EXPECT_EQ(CountPixels(bitmap(), kWhite), 300 * 200 - 61);
    EXPECT_EQ(bitmap().pixel(299, 169), kBlack);
}

TEST_F(DrawPictureTest, PointBuiltTwiceHasTwoTableLines)
{
    TwoCommands();
    Command(1, 2, 1);
    host_.nomera = true;
    std::vector<std::string> expected = kTableHead;
    expected.insert(expected.end(), {"     1     0    64", "     2   511   319", "     2   511   319"});
    EXPECT_EQ(Draw(), expected);
    EXPECT_EQ(Cell(489, 71), kDigitCells[2]);
    EXPECT_EQ(bitmap().pixel(511, 63), kBlack);
    EXPECT_EQ(bitmap().pixel(255, 191), kBlack);
}

TEST_F(DrawPictureTest, WithoutCommandsClearsAndWritesTheHeadings)
{
    EarlierBitmap(512, 384);
    host_.nomera = true;
    EXPECT_EQ(Draw(), kTableHead);
    EXPECT_EQ(CountPixels(bitmap(), kWhite), 512 * 384);
}

TEST_F(DrawPictureTest, FitFaultLeavesPictureAndReportAlone)
{
    Place(1, 0, 0);
    Command(1, 1);
    EXPECT_EQ(Draw(), std::vector<std::string>{});
    EXPECT_EQ(error_, "Floating point division by zero");
    EXPECT_EQ(host_.picture.get(), nullptr);

    EarlierBitmap(512, 384);
    picture_.width = 7;
    picture_.dots.push_back(PictureDot{99});
    EXPECT_EQ(Draw(), std::vector<std::string>{});
    EXPECT_EQ(CountPixels(bitmap(), kGrey), 512 * 384);
    // The picture's data is the last drawing's still.
    EXPECT_EQ(picture_.width, 7);
    ASSERT_EQ(picture_.dots.size(), 1u);
    EXPECT_EQ(picture_.dots[0].number, 99);
}

// The picture as data: every point, line and number the bitmap gets, with the numbers of the points and commands,
// and the bitmap is exactly that data painted on white.
TEST_F(DrawPictureTest, PictureDataIsWhatTheBitmapShows)
{
    // Point 4 at the bottom right corner moves its number left and up; command 3 is a command 2.
    Place(1, 0, 0);
    Place(2, 511, 383);
    Place(3, 100.25, 0.5);
    Place(4, 511, 0);
    Command(1, 1);
    Command(1, 2, 1);
    Command(2, 3, 1, 2);
    Command(1, 4, 3);
    host_.nomera = true;
    picture_.dots.push_back(PictureDot{99});  // an earlier drawing's data goes
    Draw();

    EXPECT_EQ(picture_.width, 512);
    EXPECT_EQ(picture_.height, 384);
    EXPECT_EQ(picture_.H, 383);
    struct Dot { std::int32_t number; double P, Q; std::int64_t X, Y; };
    const Dot dots[] = {{1, 0, 0, 0, 383}, {2, 511, 383, 511, 0}, {3, 100.25, 0.5, 101, 382}, {4, 511, 0, 511, 383}};
    ASSERT_EQ(picture_.dots.size(), std::size(dots));
    for (std::size_t i = 0; i < std::size(dots); ++i) {
        SCOPED_TRACE(i);
        const PictureDot& d = picture_.dots[i];
        EXPECT_EQ(d.number, dots[i].number);
        EXPECT_EQ(d.P, dots[i].P);
        EXPECT_EQ(d.Q, dots[i].Q);
        EXPECT_EQ(d.X, dots[i].X);
        EXPECT_EQ(d.Y, dots[i].Y);
        EXPECT_TRUE(d.drawn);
    }
    struct Line { std::int32_t command; LineKind kind; std::int32_t from, to; std::int64_t x0, y0, x1, y1; };
    const Line lines[] = {
        {2, LineKind::Solid, 1, 2, 0, 383, 511, 0},
        {3, LineKind::Dotted, 1, 3, 0, 383, 101, 382},
        {3, LineKind::Dotted, 2, 3, 511, 0, 101, 382},
        {4, LineKind::Solid, 3, 4, 101, 382, 511, 383},
    };
    ASSERT_EQ(picture_.lines.size(), std::size(lines));
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        SCOPED_TRACE(i);
        const PictureLine& l = picture_.lines[i];
        EXPECT_EQ(l.command, lines[i].command);
        EXPECT_EQ(l.kind, lines[i].kind);
        EXPECT_EQ(l.from, lines[i].from);
        EXPECT_EQ(l.to, lines[i].to);
        EXPECT_EQ((std::vector<std::int64_t>{l.fromX, l.fromY, l.toX, l.toY}),
                  (std::vector<std::int64_t>{lines[i].x0, lines[i].y0, lines[i].x1, lines[i].y1}));
    }
    EXPECT_EQ(picture_.lines[1].toP, 100.25);
    EXPECT_EQ(picture_.lines[1].toQ, 0.5);
    struct Number { const char* text; std::int32_t dx, dy; std::int64_t X, Y; };
    const Number numbers[] = {{"1", 0, -15, 0, 368}, {"2", -22, 8, 489, 8}, {"3", 0, -15, 101, 367},
                              {"4", -22, -15, 489, 368}};
    ASSERT_EQ(picture_.numbers.size(), std::size(numbers));
    for (std::size_t i = 0; i < std::size(numbers); ++i) {
        SCOPED_TRACE(i);
        const PictureNumber& n = picture_.numbers[i];
        EXPECT_EQ(n.number, static_cast<std::int32_t>(i + 1));
        EXPECT_EQ(n.text, numbers[i].text);
        EXPECT_EQ(n.dx, numbers[i].dx);
        EXPECT_EQ(n.dy, numbers[i].dy);
        EXPECT_EQ(n.X, numbers[i].X);
        EXPECT_EQ(n.Y, numbers[i].Y);
    }

    Bitmap painted(512, 384);
    Canvas canvas(painted);
    PaintPicture(picture_, canvas);
    EXPECT_TRUE(painted.pixels() == bitmap().pixels());
    EXPECT_EQ(Cell(489, 368), kDigitCells[4]);

    // Without Nomera there are no numbers.
    host_.nomera = false;
    Draw();
    EXPECT_TRUE(picture_.numbers.empty());
    EXPECT_EQ(picture_.dots.size(), 4u);
}

}  // namespace
}  // namespace zorvanta
