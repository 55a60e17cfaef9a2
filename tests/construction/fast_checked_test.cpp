// The commands' ways of evaluating their formulas: the fast way in the plain extended type, which only tells
// whether a fault flag was raised, the checked way, which names the first fault, and for command 1 the walk in
// doubles, which tells as the fast way does. They must agree on whether a command faults, and where it does not,
// on every bit of its result.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "arithmetic/run_error.h"
#include "construction/commands.h"
#include "tests/support/command_workspace.h"
#include "workspace/workspace.h"

namespace zorvanta {
namespace {

using testing::Command1Workspace;
using testing::Point3;

// Command 2 is of kind 2 and builds point 3 where the picture lines from points 1 and 2 meet.
std::unique_ptr<Workspace> Command2Workspace(Point3 base2, PicturePoint at2, Point3 base3, PicturePoint at3,
                                             Point3 target)
{
    auto ws = std::make_unique<Workspace>();
    ws->point[1] = {base2.x, base2.y, base2.z};
    ws->point[2] = {base3.x, base3.y, base3.z};
    ws->point[3] = {target.x, target.y, target.z};
    ws->picture[1] = at2;
    ws->picture[2] = at3;
    ws->Cmd[2] = 2;
    ws->i1[2] = 3;
    ws->i2[2] = 1;
    ws->i3[2] = 2;
    return ws;
}

// The message of the checked way's fault, or nothing when it ran through.
std::optional<std::string> CheckedFault(const Workspace& ws)
{
    try {
        if (ws.Cmd[2] == 1) Command1Point(ws, 2, Evaluation::Checked);
        else Command2Intersection(ws, 2, Evaluation::Checked);
    } catch (const RunError& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Asserts that both ways agree on the command of the workspace: both fault, or both give the same bits.
void ExpectTheWaysAgree(const Workspace& ws)
{
    const std::optional<std::string> fault = CheckedFault(ws);
    if (ws.Cmd[2] == 1) {
        const std::optional<PicturePoint> fast = Command1Point(ws, 2, Evaluation::Fast);
        ASSERT_EQ(fast.has_value(), !fault.has_value()) << (fault ? *fault : "no fault");
        // The walk in doubles raises a flag where the plain extended type does, and gives the same bits elsewhere.
        const std::optional<PicturePoint> doubles = Command1Point(ws, 2, Evaluation::Doubles);
        ASSERT_EQ(doubles.has_value(), fast.has_value());
        if (!fast) return;
        EXPECT_TRUE(SameBits(doubles->P, fast->P)) << doubles->P << " " << fast->P;
        EXPECT_TRUE(SameBits(doubles->Q, fast->Q)) << doubles->Q << " " << fast->Q;
        const PicturePoint checked = *Command1Point(ws, 2, Evaluation::Checked);
        EXPECT_TRUE(SameBits(fast->P, checked.P)) << fast->P << " " << checked.P;
        EXPECT_TRUE(SameBits(fast->Q, checked.Q)) << fast->Q << " " << checked.Q;
        return;
    }
    const std::optional<Intersection> fast = Command2Intersection(ws, 2, Evaluation::Fast);
    ASSERT_EQ(fast.has_value(), !fault.has_value()) << (fault ? *fault : "no fault");
    if (!fast) return;
    const Intersection checked = *Command2Intersection(ws, 2, Evaluation::Checked);
    EXPECT_TRUE(SameBits(fast->D, checked.D));
    ASSERT_EQ(fast->at.has_value(), checked.at.has_value());
    if (!fast->at) return;
    EXPECT_TRUE(SameBits(fast->at->P, checked.at->P)) << fast->at->P << " " << checked.at->P;
    EXPECT_TRUE(SameBits(fast->at->Q, checked.at->Q)) << fast->at->Q << " " << checked.at->Q;
}

// The message a whole command gives, carried out as a run does (fast, then checked after a flag).
std::optional<std::string> CarriedOutFault(Workspace& ws)
{
    try {
        if (ws.Cmd[2] == 1) CarryOutCommand1(ws, 2);
        else CarryOutCommand2(ws, 2);
    } catch (const RunError& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

constexpr const char* kDivision = "Floating point division by zero";
constexpr const char* kInvalid = "Invalid floating point operation";
constexpr const char* kOverflow = "Floating point overflow";

TEST(FastAndChecked, EveryFaultOfEveryFormulaGivesTheSameMessage)
{
    const double big = 1e300;
    struct Case { const char* formula; std::unique_ptr<Workspace> ws; const char* message; };
    Case cases[] = {
        // Command 1.
        {"dx stored beyond a double", Command1Workspace({-DBL_MAX, 20, 0}, 0, 0, {DBL_MAX, 20, 0}, 0), kOverflow},
        {"dy stored beyond a double", Command1Workspace({0, DBL_MAX, 0}, 0, 0, {0, -DBL_MAX, 0}, 0), kOverflow},
        {"dz stored beyond a double", Command1Workspace({0, 20, DBL_MAX}, 0, 0, {0, 20, -DBL_MAX}, 0), kOverflow},
        {"r stored beyond a double", Command1Workspace({1.5e308, 1.5e308, 1.5e308}, 0, 0,
                                                       {1.5e308, 1.5e308, 1.5e308}, 0), kOverflow},
        {"r / (L + r) with L + r = 0", Command1Workspace({0, 20, 0}, 0, 0, {20, 20, 0}, -20), kDivision},
        {"r / (L + r) at the origin", Command1Workspace({0, 0, 0}, 0, 0, {20, 20, 0}, 0), kInvalid},
        {"w / (Nstep y) with y = 0", Command1Workspace({5, 0, 0}, 0, 0, {20, 20, 0}, 0), kDivision},
        {"w / (Nstep y) at the origin, L > 0", Command1Workspace({0, 0, 0}, 0, 0, {20, 20, 0}, 5), kInvalid},
        {"Q stored beyond a double", Command1Workspace({0, 1e-300, 0}, 0, DBL_MAX, {0, 1e-300, 20}, 0), kOverflow},
        {"P stored beyond a double", Command1Workspace({0, 1e-300, 0}, DBL_MAX, 0, {20, 1e-300, 0}, 0), kOverflow},
        // The walk's position overflows only at its very last step, which nothing reads afterwards.
        {"the last x stored beyond a double",
         Command1Workspace({0x1.ffeec9a8b7301p+1023, 20, 0}, 0, 0, {0x1.ffffffffffffdp+1023, 20, 0}, 0), kOverflow},
        // Command 2.
        {"a1 stored beyond a double", Command2Workspace({0, big, 0}, {0, 0}, {20, 20, 0}, {1, 0}, {0, 20, big}),
         kOverflow},
        {"b2 stored beyond a double", Command2Workspace({0, 20, 0}, {0, 0}, {0, big, 0}, {1, 0}, {big, 20, 10}),
         kOverflow},
        {"D stored beyond a double",
         Command2Workspace({0, 1e160, 0}, {0, 0}, {1e160, 1e160, 0}, {1, 0}, {1e160, 2e160, 1e160}), kOverflow},
        {"NP stored beyond a double",
         Command2Workspace({0, 20, 0}, {0, 0}, {20, 20, 0}, {DBL_MAX, 0}, {10, 20, 10}), kOverflow},
        // Two nearly level picture lines, far apart: they meet far beyond the largest double.
        {"NP / D stored beyond a double",
         Command2Workspace({0, 20, 0}, {0, 0}, {20, 20, 0}, {1, 1e300}, {10, 20, 1e-8}), kOverflow},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(CheckedFault(*c.ws), std::optional<std::string>(c.message));
        ExpectTheWaysAgree(*c.ws);
        EXPECT_EQ(CarriedOutFault(*c.ws), std::optional<std::string>(c.message));
    }
}

TEST(FastAndChecked, NearFaultsRunThroughBothWaysAlike)
{
    struct Case { const char* name; std::unique_ptr<Workspace> ws; };
    Case cases[] = {
        {"L + r just misses zero", Command1Workspace({0, 20, 0}, 0, 0, {20, 20, 0}, -25)},
        {"the walk ends near the largest double", Command1Workspace({0, 20, 0}, 0, 0, {1e308, 20, 0}, 0)},
        {"subnormal steps", Command1Workspace({0, 20, 0}, 0, 0, {1e-310, 20, -1e-310}, 3)},
        {"a huge but finite intersection",
         Command2Workspace({0, 20, 0}, {0, 0}, {20, 20, 0}, {1e300, 0}, {1, 20, 1})},
        {"D just above the bound", Command2Workspace({0, 2e-3, 0}, {0, 0}, {2e-3, 2e-3, 0}, {1, 0}, {1e-3, 2e-3, 1e-3})},
        {"parallel lines", Command2Workspace({0, 20, 0}, {0, 0}, {20, 20, 0}, {1, 0}, {10, 20, 0})},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckedFault(*c.ws), std::nullopt);
        ExpectTheWaysAgree(*c.ws);
    }
}

// Random constructions over every magnitude a coordinate may have, and every L from -100 to 100: whatever
// happens, the two ways agree.
TEST(FastAndChecked, AgreeOnRandomConstructions)
{
    std::mt19937_64 random(20261215);
    std::uniform_int_distribution<int> exponent(-320, 307);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> small(-3, 3);
    std::uniform_int_distribution<int> ell(-100, 100);
    // Mostly everyday sizes and small whole numbers (where the exact zeros are), sometimes any size at all.
    auto coordinate = [&] {
        switch (random() % 4) {
        case 0: return static_cast<double>(small(random));
        case 1: return mantissa(random) * std::pow(10.0, exponent(random));
        default: return mantissa(random) * 10.0;
        }
    };
    auto point = [&] { return Point3{coordinate(), coordinate(), coordinate()}; };
    int faults = 0;
    for (int i = 0; i < 20000; ++i) {
        const auto ws = i % 2 == 0
            ? Command1Workspace(point(), coordinate(), coordinate(), point(), ell(random))
            : Command2Workspace(point(), {coordinate(), coordinate()}, point(), {coordinate(), coordinate()}, point());
        if (CheckedFault(*ws)) ++faults;
        ExpectTheWaysAgree(*ws);
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "construction " << i;
            return;
        }
    }
    // Both outcomes were exercised.
    EXPECT_GT(faults, 100);
    EXPECT_LT(faults, 19000);
}

}  // namespace
}  // namespace zorvanta
