// Fitting the constructed points into the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "arithmetic/run_error.h"
#include "picture/drawing.h"
#include "workspace/workspace.h"

namespace zorvanta {
namespace {

struct Placed {
    std::int32_t i1;
    double P;
    double Q;
};

// A workspace whose commands 1..n build the given points in order, each later one a command 1 from the point
// before it; the Built flags as the command reader leaves them.
std::unique_ptr<Workspace> Construction(const std::vector<Placed>& points)
{
    auto ws = std::make_unique<Workspace>();
    ws->Np = 200;
    for (const Placed& p : points) {
        const std::int32_t c = ++ws->Cmdn;
        ws->Cmd[c] = 1;
        ws->i1[c] = p.i1;
        ws->i2[c] = c == 1 ? 0 : ws->i1[c - 1];
        ws->picture[p.i1] = PicturePoint{p.P, p.Q};
        ws->Built[p.i1] = 1;
    }
    return ws;
}

std::vector<std::int32_t> BuiltPoints(const Workspace& ws)
{
    std::vector<std::int32_t> marked;
    for (std::int32_t i = 0; i <= kNpmax; ++i)
        if (ws.Built[i]) marked.push_back(i);
    return marked;
}

std::string FitError(Workspace& ws, std::int32_t W, std::int32_t H)
{
    try {
        FitToPicture(ws, W, H);
    } catch (const RunError& error) {
        return error.what();
    }
    return "no error";
}

TEST(FitToPicture, ShiftsScalesAndCentres)
{
    struct Case {
        const char* name;
        std::vector<Placed> points;
        std::vector<PicturePoint> fitted;
    };
    const Case cases[] = {
        {"height to spare", {{1, 0, 0}, {2, 8, 4}}, {{0, 63.75}, {511, 319.25}}},
        {"width to spare", {{1, 0, 0}, {2, 4, 8}}, {{159.75, 0}, {351.25, 383}}},
        {"same size", {{1, 0, 0}, {2, 511, 383}}, {{0, 0}, {511, 383}}},
        {"three points", {{1, -3, 2}, {2, 5, 2.5}, {3, 1, -1}}, {{0, 271.34375}, {511, 303.28125}, {255.5, 79.71875}}},
        // kP = kQ = 100 exactly; the tie centres on Q, with the offset 0, and leaves P as scaled (centring on P
        // would move it by -2.8e-14).
        {"tie", {{1, 0, 0}, {2, 5.11, 3.83}}, {{0, 0}, {511.00000000000006, 383}}},
        {"point numbers out of order", {{7, 2, 1}, {3, 10, 5}}, {{0, 63.75}, {511, 319.25}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ws = Construction(c.points);
        FitToPicture(*ws, 511, 383);
        for (std::size_t n = 0; n < c.points.size(); ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(ws->picture[c.points[n].i1].P, c.fitted[n].P);
            EXPECT_EQ(ws->picture[c.points[n].i1].Q, c.fitted[n].Q);
        }
    }
}

TEST(FitToPicture, BoundsMoveOnlyForStrictlySmallerOrLargerValues)
{
    // Point 2's P of -0 equals the first point's 0 and does not become Pmin; shifted by +0 it stays -0, and the
    // width limits, so no offset is added to P.
    auto ws = Construction({{1, 0.0, 0.0}, {2, -0.0, 5.0}, {3, 8.0, 1.0}});
    FitToPicture(*ws, 511, 383);
    EXPECT_EQ(ws->picture[2].P, 0.0);
    EXPECT_TRUE(std::signbit(ws->picture[2].P));
    EXPECT_FALSE(std::signbit(ws->picture[1].P));
    EXPECT_EQ(ws->picture[3].P, 511.0);
}

TEST(FitToPicture, EachBuiltPointIsFittedOnce)
{
    // Point 9 is built twice, point 50 is only the second base point of a command 2. Marks in Built of points
    // that no command builds neither take part nor are cleared.
    auto ws = Construction({{5, -3, 2}, {9, 5, 2.5}, {2, 1, -1}, {9, 5, 2.5}});
    ws->Cmd[3] = 2;
    ws->i3[3] = 50;
    ws->picture[50] = PicturePoint{7, -7};
    ws->picture[100] = PicturePoint{1e6, 1e6};
    ws->Built[100] = 1;
    ws->Built[kNpmax] = 1;

    FitToPicture(*ws, 511, 383);

    EXPECT_EQ(ws->picture[5].P, 0);
    EXPECT_EQ(ws->picture[5].Q, 271.34375);
    EXPECT_EQ(ws->picture[9].P, 511);
    EXPECT_EQ(ws->picture[9].Q, 303.28125);
    EXPECT_EQ(ws->picture[2].P, 255.5);
    EXPECT_EQ(ws->picture[2].Q, 79.71875);
    EXPECT_EQ(ws->picture[50].P, 7);
    EXPECT_EQ(ws->picture[50].Q, -7);
    EXPECT_EQ(ws->picture[100].P, 1e6);
    EXPECT_EQ(BuiltPoints(*ws), (std::vector<std::int32_t>{2, 5, 9, 100, kNpmax}));
}

TEST(FitToPicture, WithoutCommandsChangesNothing)
{
    auto ws = Construction({});
    ws->picture[1] = PicturePoint{3, 4};
    ws->Built[1] = 1;
    ws->Built[17] = 1;
    FitToPicture(*ws, 511, 383);
    EXPECT_EQ(ws->picture[1].P, 3);
    EXPECT_EQ(ws->picture[1].Q, 4);
    EXPECT_EQ(BuiltPoints(*ws), (std::vector<std::int32_t>{1, 17}));
}

TEST(FitToPicture, FaultsOnZeroOrTooSmallExtents)
{
    struct Case {
        const char* name;
        std::vector<Placed> points;
        std::int32_t W;
        std::int32_t H;
        const char* error;
    };
    const char* const divide = "Floating point division by zero";
    const char* const invalid = "Invalid floating point operation";
    const char* const overflow = "Floating point overflow";
    const Case cases[] = {
        {"one command", {{1, 0, 0}}, 511, 383, divide},
        {"all on one vertical", {{1, 1, 0}, {2, 1, 5}, {3, 1, -2}}, 511, 383, divide},
        {"all on one horizontal", {{1, 0, 2}, {2, 4, 2}}, 511, 383, divide},
        {"one point built twice", {{4, 1, 2}, {4, 1, 2}}, 511, 383, divide},
        {"zero width and no P extent", {{1, 1, 0}, {2, 1, 5}}, 0, 383, invalid},
        {"zero height and no Q extent", {{1, 0, 2}, {2, 4, 2}}, 511, 0, invalid},
        {"W / dP comes first", {{1, 0, 0}}, 511, 0, divide},
        {"tiny P extent", {{1, 0, 0}, {2, 1e-307, 1}}, 511, 383, overflow},
        {"tiny Q extent", {{1, 0, 0}, {2, 1, 2e-306}}, 511, 383, overflow},
        {"extent beyond the double range", {{1, -1e308, 0}, {2, 1e308, 1}}, 511, 383, overflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ws = Construction(c.points);
        EXPECT_EQ(FitError(*ws, c.W, c.H), c.error);
    }

    // Just above the bound the ratio is a large but finite double.
    auto ws = Construction({{1, 0, 0}, {2, 1e-305, 5e-306}});
    EXPECT_EQ(FitError(*ws, 511, 383), "no error");
    EXPECT_EQ(ws->picture[2].P, 510.99999999999994);
    EXPECT_EQ(ws->picture[2].Q, 319.25);
}

}  // namespace
}  // namespace zorvanta
