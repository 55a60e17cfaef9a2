// Two pictures of one construction compared, and a construction step by step: the ghost placed by the first
// picture's fit to the bit, the moves of a fixture by hand, the overlay's and the steps' pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "arithmetic/run_error.h"
#include "compare/compare.h"
#include "compare/steps.h"
#include "input/input_source.h"
#include "picture/canvas.h"
#include "picture/drawing.h"
#include "run/run.h"
#include "tests/support/temp_dir.h"
#include "workspace/workspace.h"

namespace zorvanta {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A run of an example through the one entry, its files in memory, its points kept.
RunOutcome ExampleRun(const std::string& name, const std::string& lText, bool nomera = false,
                      PixelSize size = kDesignControlSize)
{
    const fs::path from = fs::path(ZORVANTA_SOURCE_DIR) / "examples" / name;
    const BytesInput input(ReadBytes(from / "Axyz.txt"), ReadBytes(from / "Cmd.txt"));
    RunRequest request;
    request.input = &input;
    request.lText = lText;
    request.nomera = nomera;
    request.size = size;
    request.report = ReportTo::None;
    request.keep.points = true;
    return RunConstruction(request);
}

Comparison Compared(std::variant<Comparison, std::string> result)
{
    if (const auto* why = std::get_if<std::string>(&result)) {
        ADD_FAILURE() << *why;
        return {};
    }
    return std::get<Comparison>(std::move(result));
}

// The fit applied to one point is the fit of the whole workspace, to the bit, whichever axis limits the picture.
TEST(CompareFit, ApplyFitIsFitToPictureToTheBit)
{
    struct Case {
        const char* what;
        std::int32_t W, H;
        std::vector<PicturePoint> points;
    };
    const Case cases[] = {
        {"the width limits (Q centred)", 511, 383, {{0, 0}, {8, 4}}},
        {"the height limits (P centred)", 511, 383, {{0, 0}, {4, 8}}},
        {"a tie, taken from the width", 511, 383, {{0, 0}, {511, 383}}},
        {"three points off the origin", 511, 383, {{-3, 2}, {5, 2.5}, {1, -1}}},
        {"values that round at every pass", 640, 479, {{0.1, -0.7}, {1e-3, 3.3}, {-2.9, 0.123456789}, {7.77, 1.01}}},
        {"an odd size", 99, 1, {{1e5, -1e-5}, {-3e5, 2e-5}, {7, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto ws = std::make_unique<Workspace>();
        ws->Cmdn = static_cast<std::int32_t>(c.points.size());
        for (std::int32_t k = 1; k <= ws->Cmdn; ++k) {
            ws->i1[k] = k;
            ws->picture[k] = c.points[static_cast<std::size_t>(k - 1)];
        }
        const PictureFit fit = FitOfBox(BoxOfPoints(c.points), c.W, c.H);
        FitToPicture(*ws, c.W, c.H);
        for (std::int32_t k = 1; k <= ws->Cmdn; ++k) {
            const PicturePoint& p = c.points[static_cast<std::size_t>(k - 1)];
            const FittedValue v = ApplyFit(fit, p.P, p.Q);
            EXPECT_TRUE(SameBits(v.P, ws->picture[k].P)) << k << ": " << v.P << " " << ws->picture[k].P;
            EXPECT_TRUE(SameBits(v.Q, ws->picture[k].Q)) << k << ": " << v.Q << " " << ws->picture[k].Q;
        }
    }
    // The three points of the table above, by hand: Scale 63.875, Q centred by 79.71875.
    const PictureFit fit = FitOfBox(BoxOfPoints({{-3, 2}, {5, 2.5}, {1, -1}}), 511, 383);
    EXPECT_EQ(fit.Scale, 63.875);
    EXPECT_FALSE(fit.centresP);
    EXPECT_EQ(fit.offset, 79.71875);
    // A box of no extent faults as the fit does.
    EXPECT_THROW(FitOfBox(PictureBox{1, 1, 0, 2}, 511, 383), RunError);
}

// A ghost's pixel by the drawing's rule: one step past the right edge (the top) is taken back onto it, as the
// drawing does for the fit's rounding; farther out it lies off the picture.
TEST(CompareFit, DotAtTakesBackOneStepPastTheEdge)
{
    struct Case {
        double P, Q;
        std::int64_t X, Y;
        bool drawn;
    };
    const Case cases[] = {
        {511, 0, 511, 383, true},        {511.25, 0, 511, 383, true},     {512, 0, 511, 383, true},
        {512.5, 0, 513, 383, false},     {-0.5, 0, 0, 383, true},         {-1, 0, -1, 383, false},
        {0, 383.2, 0, 0, true},          {0, 384.5, 0, -2, false},        {0, -0.25, 0, 383, true},
        {0, -1.5, 0, 384, false},        {255.5, 79.71875, 256, 303, true},
    };
    for (const Case& c : cases) {
        const PictureDot dot = DotAt(7, c.P, c.Q, 511, 383);
        EXPECT_EQ(dot.number, 7);
        EXPECT_EQ(dot.X, c.X) << c.P << "," << c.Q;
        EXPECT_EQ(dot.Y, c.Y) << c.P << "," << c.Q;
        EXPECT_EQ(dot.drawn, c.drawn) << c.P << "," << c.Q;
    }
}

// A small construction by hand: the picture's three points at (-3, 2), (5, 2.5), (1, -1) before the fit on a
// 512 x 384 control, and the second run's at (-3, 2), (5, 4.5), (2, -1).
struct HandRuns {
    RunOutcome first;
    RunOutcome second;
};

BuiltPoint Built(std::int32_t number, double P, double Q, std::int32_t command, std::int32_t base, const char* label)
{
    BuiltPoint p;
    p.number = number;
    p.P = P;
    p.Q = Q;
    p.command = command;
    p.kind = 1;
    p.base1 = base;
    p.label = label;
    return p;
}

HandRuns MakeHandRuns()
{
    HandRuns runs;
    RunOutcome& first = runs.first;
    first.L = 40;
    first.details.points = {Built(1, -3, 2, 1, 0, "A"), Built(2, 5, 2.5, 2, 1, "B"), Built(3, 1, -1, 3, 2, "C, c")};
    // Fitted by hand (Scale 63.875, Q + 79.71875): (0, 271.34375), (511, 303.28125), (255.5, 79.71875), and their
    // pixels X = ceiling(P), Y = 383 - ceiling(Q).
    Picture& picture = first.picture;
    picture.width = 512;
    picture.height = 384;
    picture.H = 383;
    picture.dots = {{1, 0, 271.34375, 0, 111, true}, {2, 511, 303.28125, 511, 79, true}, {3, 255.5, 79.71875, 256, 303, true}};
    picture.lines = {{2, LineKind::Solid, 1, 2, 0, 271.34375, 511, 303.28125, 0, 111, 511, 79},
                     {3, LineKind::Solid, 2, 3, 511, 303.28125, 255.5, 79.71875, 511, 79, 256, 303}};
    RunOutcome& second = runs.second;
    second.L = 0;
    second.details.points = {Built(1, -3, 2, 1, 0, "A"), Built(2, 5, 4.5, 2, 1, "B"), Built(3, 2, -1, 3, 2, "C, c")};
    return runs;
}

TEST(Compare, MovesOfASmallConstructionByHand)
{
    const HandRuns runs = MakeHandRuns();
    const auto result = Compare(runs.first, runs.second, kDesignControlSize);
    const Comparison c = Compared(result);
    EXPECT_EQ(c.L, 40);
    EXPECT_EQ(c.L2, 0);
    // By the first fit: point 1 stays at (0, 271.34375); point 2 goes to (511, 5.5 * 63.875 + 79.71875 = 431.03125),
    // above the picture; point 3 to (5 * 63.875 = 319.375, 79.71875). The largest move first.
    struct Expected {
        std::int32_t number;
        const char* label;
        double ghostP, ghostQ, dP, dQ, pixels;
        std::int64_t X, Y;
        bool drawn;
    };
    const Expected expected[] = {
        {2, "B", 511, 431.03125, 0, -127.75, 127.75, 511, -49, false},
        {3, "C, c", 319.375, 79.71875, -63.875, 0, 63.875, 320, 303, true},
        {1, "A", 0, 271.34375, 0, 0, 0, 0, 111, true},
    };
    ASSERT_EQ(c.moves.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const Move& m = c.moves[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.number);
        EXPECT_EQ(m.number, e.number);
        EXPECT_EQ(m.label, e.label);
        EXPECT_EQ(m.ghost.P, e.ghostP);
        EXPECT_EQ(m.ghost.Q, e.ghostQ);
        EXPECT_EQ(m.dP, e.dP);
        EXPECT_EQ(m.dQ, e.dQ);
        EXPECT_EQ(m.pixels, e.pixels);
        EXPECT_EQ(m.ghostDot.X, e.X);
        EXPECT_EQ(m.ghostDot.Y, e.Y);
        EXPECT_EQ(m.ghostDot.drawn, e.drawn);
        EXPECT_EQ(m.Moved(), e.pixels != 0);
    }
    // The ghost: point 2 lies outside and is cut off; both lines stay, to be cut at the edges.
    ASSERT_EQ(c.ghost.dots.size(), 2u);
    EXPECT_EQ(c.ghost.dots[0].number, 1);
    EXPECT_EQ(c.ghost.dots[1].number, 3);
    EXPECT_EQ(c.ghost.dots[1].X, 320);
    EXPECT_TRUE(c.ghost.numbers.empty());
    ASSERT_EQ(c.ghost.lines.size(), 2u);
    EXPECT_EQ(c.ghost.lines[1].fromY, -49);
    EXPECT_EQ(c.ghost.lines[1].toX, 320);
    EXPECT_EQ(c.ghost.lines[1].toQ, 79.71875);

    EXPECT_EQ(MovesCsv(c), "point,label,dP,dQ,dpixel\n"
                           "2,B,0,-127.75,127.75\n"
                           "3,\"C, c\",-63.875,0,63.875\n"
                           "1,A,0,0,0\n");
}

TEST(Compare, RefusesWhatCannotBeCompared)
{
    struct Case {
        const char* what;
        void (*change)(HandRuns&);
        std::string why;
    };
    const Case cases[] = {
        {"the picture's run did not draw", [](HandRuns& r) { r.first.end = RunEnd::ParallelStop; },
         "the picture's run did not draw"},
        {"the second run did not draw", [](HandRuns& r) { r.second.end = RunEnd::ErrorBox; },
         "the run at the second L did not draw"},
        {"another construction", [](HandRuns& r) { r.second.details.points[2].base1 = 1; },
         "the two runs built different constructions: the files changed between them"},
        {"another size", [](HandRuns& r) { r.first.picture.dots[2].P = 255.25; },
         "the picture was not drawn at the size given"},
        {"no points kept", [](HandRuns& r) { r.second.details.points.clear(); }, "a run kept no points to compare"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandRuns runs = MakeHandRuns();
        c.change(runs);
        const auto result = Compare(runs.first, runs.second, kDesignControlSize);
        ASSERT_TRUE(std::holds_alternative<std::string>(result));
        EXPECT_EQ(std::get<std::string>(result), c.why);
    }
}

// Whole runs: the ghost is the second run fitted into the first run's box by the fit itself (FitToBox), to the
// bit; at the same L it is the picture and nothing moves.
TEST(Compare, GhostIsTheSecondRunByTheFirstFit)
{
    for (const char* example : {"corridor", "house"}) {
        SCOPED_TRACE(example);
        const RunOutcome first = ExampleRun(example, "40");
        const RunOutcome second = ExampleRun(example, "0");
        ASSERT_EQ(first.end, RunEnd::Drew);
        ASSERT_EQ(second.end, RunEnd::Drew);
        const Comparison c = Compared(Compare(first, second, kDesignControlSize));

        // The second run's points as the commands left them, fitted into the first run's box.
        auto ws = std::make_unique<Workspace>();
        ws->Cmdn = static_cast<std::int32_t>(second.details.points.size());
        for (std::int32_t k = 1; k <= ws->Cmdn; ++k) {
            const BuiltPoint& p = second.details.points[static_cast<std::size_t>(k - 1)];
            ws->i1[k] = p.number;
            ws->picture[p.number] = PicturePoint{p.P, p.Q};
        }
        std::vector<PicturePoint> firstPoints;
        for (const BuiltPoint& p : first.details.points) firstPoints.push_back({p.P, p.Q});
        FitToBox(*ws, 511, 383, BoxOfPoints(firstPoints));
        std::map<std::int32_t, int> moves;
        for (const Move& m : c.moves) {
            ++moves[m.number];
            EXPECT_TRUE(SameBits(m.ghost.P, ws->picture[m.number].P)) << m.number;
            EXPECT_TRUE(SameBits(m.ghost.Q, ws->picture[m.number].Q)) << m.number;
            EXPECT_EQ(m.dP, m.point.P - m.ghost.P);
        }
        // One move for each point built, the largest first.
        for (const BuiltPoint& p : first.details.points) EXPECT_EQ(moves[p.number], 1) << p.number;
        for (std::size_t i = 1; i < c.moves.size(); ++i) EXPECT_GE(c.moves[i - 1].pixels, c.moves[i].pixels);
        // Every ghost point lies on the picture.
        for (const PictureDot& dot : c.ghost.dots)
            EXPECT_TRUE(dot.drawn && dot.X >= 0 && dot.X <= 511 && dot.Y >= 0 && dot.Y <= 383) << dot.number;

        const Comparison same = Compared(Compare(first, ExampleRun(example, "40"), kDesignControlSize));
        ASSERT_EQ(same.ghost.dots.size(), first.picture.dots.size());
        for (std::size_t i = 0; i < same.ghost.dots.size(); ++i) {
            const PictureDot& g = same.ghost.dots[i];
            const PictureDot& p = first.picture.dots[i];
            EXPECT_TRUE(SameBits(g.P, p.P) && SameBits(g.Q, p.Q) && g.X == p.X && g.Y == p.Y) << g.number;
        }
        for (const Move& m : same.moves) EXPECT_EQ(m.pixels, 0.0) << m.number;
        EXPECT_TRUE(MoveArrows(first.picture, same).empty());
    }
}

// The overlay's pixels: the picture's own wherever it is not white, the ghost and the arrows only where it is.
TEST(Compare, OverlayKeepsThePictureAndLaysTheGhostUnderIt)
{
    const RunOutcome first = ExampleRun("corridor", "40", true);
    const RunOutcome second = ExampleRun("corridor", "0", true);
    ASSERT_TRUE(first.bitmap);
    const Comparison c = Compared(Compare(first, second, kDesignControlSize));
    Bitmap ghost(512, 384);
    {
        Canvas canvas(ghost);
        PaintPicture(c.ghost, canvas);
    }
    for (const bool arrows : {false, true}) {
        SCOPED_TRACE(arrows);
        const Bitmap overlay = OverlayBitmap(*first.bitmap, first.picture, c, arrows);
        int ghostPixels = 0, movePixels = 0;
        for (int y = 0; y < 384; ++y)
            for (int x = 0; x < 512; ++x) {
                const std::uint32_t p = first.bitmap->pixel(x, y), o = overlay.pixel(x, y);
                if (p != kWhite) {
                    ASSERT_EQ(o, p) << x << "," << y;
                    continue;
                }
                ASSERT_TRUE(o == kWhite || o == kGhostColour || (arrows && o == kMoveColour)) << x << "," << y;
                ghostPixels += o == kGhostColour;
                movePixels += o == kMoveColour;
                // The ghost shows wherever it is drawn and nothing lies over it.
                if (!arrows && ghost.pixel(x, y) == kBlack) {
                    const bool inCell = std::any_of(first.picture.numbers.begin(), first.picture.numbers.end(),
                                                    [&](const PictureNumber& n) {
                                                        return x >= n.X && x < n.X + 6 * std::int64_t(n.text.size()) &&
                                                               y >= n.Y && y < n.Y + 11;
                                                    });
                    EXPECT_EQ(o, inCell ? kWhite : kGhostColour) << x << "," << y;
                }
            }
        EXPECT_GT(ghostPixels, arrows ? 20 : 100);
        EXPECT_EQ(movePixels > 0, arrows);
    }
    // The ghost's own points: those on the picture, at their pixels.
    const Bitmap overlay = OverlayBitmap(*first.bitmap, first.picture, c, false);
    for (const PictureDot& dot : c.ghost.dots) {
        if (first.bitmap->pixel(int(dot.X), int(dot.Y)) == kWhite) {
            EXPECT_NE(overlay.pixel(int(dot.X), int(dot.Y)), kWhite) << dot.number;
        }
    }
}

TEST(Steps, WhichStepsAGrowthShows)
{
    struct Case {
        std::int32_t N, every;
        std::vector<std::int32_t> steps;
    };
    const Case cases[] = {
        {5, 1, {1, 2, 3, 4, 5}}, {5, 2, {2, 4, 5}}, {6, 3, {3, 6}}, {3, 10, {3}}, {0, 1, {}}, {1, 1, {1}},
    };
    for (const Case& c : cases) EXPECT_EQ(StepsOf(c.N, c.every), c.steps) << c.N << " every " << c.every;
}

// Each step draws the commands done exactly as the picture does (the whole run's positions), step N the picture
// itself; the later commands grey, or left out; the marks only where the commands done leave white.
TEST(Steps, StepsDrawTheWholeRunsPositions)
{
    const RunOutcome run = ExampleRun("house", "40", true);
    ASSERT_TRUE(run.bitmap);
    const Picture& picture = run.picture;
    const auto N = static_cast<std::int32_t>(picture.dots.size());
    ASSERT_GT(N, 3);
    for (const std::int32_t k : {1, 2, N / 2, N}) {
        SCOPED_TRACE(k);
        const StepParts parts = SplitAtStep(picture, k);
        EXPECT_EQ(parts.N, N);
        ASSERT_EQ(parts.done.dots.size(), static_cast<std::size_t>(k));
        for (std::size_t i = 0; i < parts.done.dots.size(); ++i) {
            EXPECT_TRUE(SameBits(parts.done.dots[i].P, picture.dots[i].P));
            EXPECT_TRUE(SameBits(parts.done.dots[i].Q, picture.dots[i].Q));
        }
        EXPECT_EQ(parts.later.dots.size(), static_cast<std::size_t>(N - k));
        ASSERT_EQ(parts.current.dots.size(), 1u);
        EXPECT_EQ(parts.current.dots[0].number, picture.dots[static_cast<std::size_t>(k - 1)].number);
        for (const PictureLine& line : parts.current.lines) EXPECT_EQ(line.command, k);
        EXPECT_EQ(parts.current.lines.empty(), k == 1);

        Bitmap done(picture.width, picture.height);
        {
            Canvas canvas(done);
            PaintPicture(parts.done, canvas);
        }
        for (const bool hide : {false, true}) {
            const Bitmap step = StepBitmap(picture, k, hide);
            int faded = 0, marked = 0;
            for (int y = 0; y < step.height(); ++y)
                for (int x = 0; x < step.width(); ++x) {
                    const std::uint32_t d = done.pixel(x, y), s = step.pixel(x, y);
                    if (d != kWhite) {
                        ASSERT_EQ(s, d) << x << "," << y;
                        continue;
                    }
                    ASSERT_TRUE(s == kWhite || s == kMarkColour || (!hide && s == kFadedColour)) << x << "," << y;
                    faded += s == kFadedColour;
                    marked += s == kMarkColour;
                }
            EXPECT_EQ(faded > 0, !hide && k < N);
            EXPECT_GT(marked, 0);
        }
    }
    // Step N is the picture: its pixels are the run's wherever the marks are not.
    const Bitmap last = StepBitmap(picture, N, false);
    for (int y = 0; y < last.height(); ++y)
        for (int x = 0; x < last.width(); ++x)
            if (last.pixel(x, y) != kMarkColour) {
                ASSERT_EQ(last.pixel(x, y), run.bitmap->pixel(x, y)) << x << "," << y;
            }
}

}  // namespace
}  // namespace zorvanta
