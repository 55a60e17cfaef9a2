// Commands 1 and 2: values to the last bit, the faults and the parallel-lines stop.
#include "construction/commands.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

#include "arithmetic/run_error.h"
#include "report/report.h"
#include "run/run.h"
#include "tests/support/command_workspace.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"
#include "workspace/workspace.h"

namespace zorvanta {
namespace {

using testing::Cp1251;
using testing::Command1Workspace;
using testing::Point3;
using testing::RecordingHost;
using testing::SplitReport;
using testing::TempDir;

TEST(Command1, ReproducesKnownValues)
{
    struct Case { const char* name; Point3 base; double P, Q; Point3 target; std::int32_t L; double wantP, wantQ; };
    const Case cases[] = {
        {"L=0 plain projection", {0, 20, 0}, 0, 0, {20, 20, 0}, 0, 1.0000000000000007, 0.0},
        {"L=20 weights below 1", {0, 20, 0}, 0, 0, {20, 20, 0}, 20, 0.5324120541701575, 0.0},
        {"L=-10 weights above 1", {0, 20, 0}, 0, 0, {20, 20, 0}, -10, 1.8022535631443815, 0.0},
        {"L=7 general direction", {-2, 25, 4}, 0.25, -0.75, {3, 17, -5}, 7, 0.44076152802149887,
         -1.0877704120013696},
        {"first-order steps", {0, 20, 0}, 0, 0, {10, 40, 0}, 0, 0.2518822915052203, 0.0},
        {"same point stays", {3, 7, -2}, 0.125, 4.5, {3, 7, -2}, 5, 0.125, 4.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ws = Command1Workspace(c.base, c.P, c.Q, c.target, c.L);
        CarryOutCommand1(*ws, 2);
        EXPECT_EQ(ws->picture[2].P, c.wantP);
        EXPECT_EQ(ws->picture[2].Q, c.wantQ);
        EXPECT_EQ(ws->picture[1].P, c.P);  // the base point is not touched
    }
    EXPECT_EQ(1.0000000000000007, 1.0 + 3 * 0x1p-52);
}

TEST(Command1, RepeatedAdditionMissesTheExactZeroAtL25)
{
    // The 76th position has xc = 14.999999999999979, so L + r is about -1.4e-14 rather than 0: no fault, and the
    // point lands far away.
    auto ws = Command1Workspace({0, 20, 0}, 0, 0, {20, 20, 0}, -25);
    CarryOutCommand1(*ws, 2);
    EXPECT_LT(ws->picture[2].P, -1.7e13);
    EXPECT_GT(ws->picture[2].P, -1.8e13);
    EXPECT_EQ(ws->picture[2].Q, 0.0);
}

TEST(Command1, Faults)
{
    struct Case { const char* name; Point3 base; Point3 target; std::int32_t L; const char* message; };
    const Case cases[] = {
        {"L + r is zero at the first step", {0, 20, 0}, {20, 20, 0}, -20, "Floating point division by zero"},
        {"base point with y = 0", {5, 0, 0}, {20, 20, 0}, 0, "Floating point division by zero"},
        {"base point at the origin", {0, 0, 0}, {20, 20, 0}, 0, "Invalid floating point operation"},
        {"origin with L > 0: 0 / (Nstep * 0)", {0, 0, 0}, {20, 20, 0}, 5, "Invalid floating point operation"},
        {"a stored result beyond a double", {0, 1e-300, 0}, {1e300, 1e-300, 0}, 0, "Floating point overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ws = Command1Workspace(c.base, 0, 0, c.target, c.L);
        try {
            CarryOutCommand1(*ws, 2);
            ADD_FAILURE() << "no fault";
        } catch (const RunError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_EQ(ws->picture[2].P, -999.0);  // nothing stored
    }
}

// Where the walk divides by 0 is where the command faults, in the command's own arithmetic: the difference of the
// two points rounded to a double before it is divided into steps, the position moved by repeated addition.
TEST(Command1, WalkZeroIsWhereTheCommandDividesByZero)
{
    struct Case {
        const char* name;
        Point3 base;
        Point3 target;
        std::int32_t L;
        std::optional<WalkZero> want;  // {step, y is 0, L + r is 0}
    };
    const Case cases[] = {
        {"L + r is zero at the first step", {0, 20, 0}, {20, 20, 0}, -20, WalkZero{0, false, true}},
        {"base point with y = 0", {5, 0, 0}, {20, 20, 0}, 0, WalkZero{0, true, false}},
        {"base point at the origin with L = 0: both", {0, 0, 0}, {20, 20, 0}, 0, WalkZero{0, true, true}},
        {"the walk reaches y = 0 at the origin with L = 0", {0, 20, 0}, {0, -80, 0}, 0, WalkZero{20, true, true}},
        // Divided into steps before it is rounded to a double, the difference would give a step that misses 0.
        {"the walk reaches y = 0 by its rounded step", {0, 102, 0}, {0, -97.99999999999999, 0}, 5,
         WalkZero{51, true, false}},
        {"repeated addition misses the exact zero of L + r", {0, 20, 0}, {20, 20, 0}, -25, std::nullopt},
        {"a stored result beyond a double, no zero", {0, 1e-300, 0}, {1e300, 1e-300, 0}, 0, std::nullopt},
        {"no fault", {-2, 25, 4}, {3, 17, -5}, 7, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ws = Command1Workspace(c.base, 0, 0, c.target, c.L);
        const std::optional<WalkZero> zero = Command1WalkZero(*ws, 2);
        ASSERT_EQ(zero.has_value(), c.want.has_value());
        if (zero) {
            EXPECT_EQ(zero->step, c.want->step);
            EXPECT_EQ(zero->y, c.want->y);
            EXPECT_EQ(zero->lPlusR, c.want->lPlusR);
            EXPECT_FALSE(Command1Point(*ws, 2, Evaluation::Fast));
            EXPECT_THROW(CarryOutCommand1(*ws, 2), RunError);
        }
    }
}

// Command 2 of kind 2 building point 3 from points 1 and 2.
struct Command2Setup {
    Point3 base2, base3, target;
    double P2, Q2, P3, Q3;
};

std::unique_ptr<Workspace> Command2Workspace(const Command2Setup& s)
{
    auto ws = std::make_unique<Workspace>();
    ws->point[1] = {s.base2.x, s.base2.y, s.base2.z};
    ws->point[2] = {s.base3.x, s.base3.y, s.base3.z};
    ws->point[3] = {s.target.x, s.target.y, s.target.z};
    ws->picture[1] = {s.P2, s.Q2};
    ws->picture[2] = {s.P3, s.Q3};
    ws->picture[3] = {-999.0, -999.0};
    ws->Cmd[5] = 2;
    ws->i1[5] = 3;
    ws->i2[5] = 1;
    ws->i3[5] = 2;
    return ws;
}

// Carries out command 5 with a report open in the current directory, as the run driver does; the report is
// closed afterwards. The parallel-lines message must come while the report is still open.
bool CarryOutCommand2InReport(Workspace& ws, RecordingHost& host)
{
    Report report(host);
    report.Create();
    const std::optional<ParallelLines> parallel = CarryOutCommand2(ws, 5);
    if (parallel) StopAtParallelLines(*parallel, report, host);
    EXPECT_TRUE(report.IsOpen());
    report.Close();
    return parallel.has_value();
}

Command2Setup Scaled(double factor)
{
    return {{0, 20 / factor, 0}, {20 / factor, 20 / factor, 0}, {10 / factor, 20 / factor, 10 / factor}, 0, 0, 1, 0};
}

TEST(Command2, IntersectsTheTwoPictureLines)
{
    struct Case { const char* name; Command2Setup setup; };
    const Case cases[] = {
        {"D = 80000", Scaled(1)},
        {"shrunk a hundredfold, D about 0.0008", Scaled(100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        RecordingHost host;
        auto ws = Command2Workspace(c.setup);
        EXPECT_FALSE(CarryOutCommand2InReport(*ws, host));
        EXPECT_EQ(ws->picture[3].P, 0.5);
        EXPECT_EQ(ws->picture[3].Q, 0.5);
        EXPECT_TRUE(host.events.empty());
        EXPECT_EQ(dir.read("Otvet.txt"), "");
    }
}

TEST(Command2, ParallelLinesStop)
{
    struct Case { const char* name; Command2Setup setup; const char* absD; };
    const Case cases[] = {
        {"target level with both bases", {{0, 20, 0}, {20, 20, 0}, {10, 20, 0}, 0, 0, 1, 0}, " 0.00000000000000E+0000"},
        {"shrunk a thousandfold", Scaled(1000), " 8.00000000000000E-0008"},
        {"equal base points", {{3, 20, 1}, {3, 20, 1}, {10, 25, 4}, 0, 0, 0, 0}, " 0.00000000000000E+0000"},
        {"target on the first base's line of sight", {{1, 2, 3}, {20, 20, 0}, {2, 4, 6}, 0, 0, 1, 0},
         " 0.00000000000000E+0000"},
        {"target equal to the second base", {{0, 20, 0}, {20, 20, 5}, {20, 20, 5}, 0, 0, 1, 0},
         " 0.00000000000000E+0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        RecordingHost host;
        auto ws = Command2Workspace(c.setup);
        EXPECT_TRUE(CarryOutCommand2InReport(*ws, host));
        EXPECT_EQ(ws->picture[3].P, -999.0);
        ASSERT_EQ(host.events.size(), 1u);
        EXPECT_EQ(host.events[0], "message:  Программа прервана. Смотри файл Otvet.txt ");
        const std::vector<std::string> want = {
            Cp1251("Линии параллельны !!! abs(D)=") + c.absD,
            Cp1251("Невозможно найти точку пересечения!!!"),
            "i1=     3;  i2=     1;  i3=     2",
        };
        EXPECT_EQ(SplitReport(dir.read("Otvet.txt")), want);
    }
}

TEST(Command2, BoundIsHeldWithTheExtendedSignificand)
{
    // The double nearest 1e-5 lies above the extended bound, so a D equal to it is not parallel; the next double
    // below it is.
    EXPECT_FALSE(Extended(1e-5) < kParallelBound);
    EXPECT_TRUE(Extended(std::nextafter(1e-5, 0.0)) < kParallelBound);
    EXPECT_TRUE(kParallelBound < Extended(1e-5));
    // The bound is 1e-5 rounded once to the extended format, as a division of exact integers rounds it.
    EXPECT_TRUE(kParallelBound == Extended(1) / Extended(100000));
    // The messages' decimal is the bound's: read as a double, it is the bound rounded to a double.
    EXPECT_EQ(std::strtod(kParallelBoundText, nullptr), Store(kParallelBound));
}

// A construction at full capacity, 2000 points and a command of each kind in turn, some 2.5 million extended
// operations; its picture positions must come out to the last bit the same on every machine and with either
// arithmetic. Printed reports and pictures would hide a last-bit difference; the bits themselves cannot.
TEST(Commands, FullCapacityPositionsArePinnedToTheBit)
{
    struct Case { std::int32_t L; std::uint64_t wantHash; };
    const Case cases[] = {{7, 0x70E30CBB7E1FE09C}, {-15, 0x05B2B9FFF6163AA8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.L);
        auto ws = std::make_unique<Workspace>();
        // Points in front of the viewer, coordinates in hundredths, from a fixed sequence.
        std::uint64_t state = 20261215;
        auto next = [&state](int range) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(range));
        };
        for (std::int32_t i = 1; i <= kNpmax; ++i) {
            ws->point[i].x = (next(8001) - 4000) / 100.0;
            ws->point[i].y = (2000 + next(4001)) / 100.0;
            ws->point[i].z = (next(8001) - 4000) / 100.0;
        }
        ws->Ld = c.L;
        ws->picture[1] = {0.0, 0.0};
        for (std::int32_t k = 2; k <= kCmdnmax; ++k) {
            ws->i1[k] = k;
            if (k % 2 == 0) {
                ws->i2[k] = k - 1;
                CarryOutCommand1(*ws, k);
            } else {
                ws->i2[k] = 1;
                ws->i3[k] = 2;
                ASSERT_FALSE(CarryOutCommand2(*ws, k).has_value());
            }
        }
        // FNV-1a over the bits of every position.
        std::uint64_t hash = 14695981039346656037u;
        for (std::int32_t i = 1; i <= kNpmax; ++i) {
            for (const double v : {ws->picture[i].P, ws->picture[i].Q}) {
                ASSERT_TRUE(std::isfinite(v));
                hash = (hash ^ std::bit_cast<std::uint64_t>(v)) * 1099511628211u;
            }
        }
        EXPECT_EQ(hash, c.wantHash);
    }
}

}  // namespace
}  // namespace zorvanta
