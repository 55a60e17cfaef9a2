// The walk's formulas in doubles against the same formulas in the extended type (on x86-64 the x87 unit itself):
// wherever the doubles decide a result, it has the same bits. Over operands a construction has, over operands whose
// result lies on a rounding boundary of the doubles, and with both ways of making a product exact. The same formulas
// in the vector unit's lanes (construction/walk_lanes.h) decide every lane as the formula alone does, to the bit.
#include "construction/walk_step.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "arithmetic/fpu.h"
#include "construction/walk_lanes.h"

namespace zorvanta {
namespace {

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Cases per formula: the count given, or ZORVANTA_SOFT_EXTENDED_RUN times it from the environment, for a long run.
long Cases(long count)
{
#if defined(__SANITIZE_ADDRESS__)
    count /= 10;
#endif
    const char* times = std::getenv("ZORVANTA_SOFT_EXTENDED_RUN");
    return times != nullptr && std::atol(times) > 0 ? count * std::atol(times) : count;
}

// Half a unit in the last place of a positive normal double.
double HalfUnit(double v) { return std::nextafter(v, INFINITY) - v > 0 ? (std::nextafter(v, INFINITY) - v) / 2 : 0; }

// Operands as constructions have them, and operands that put a formula's exact result next to the half between two
// doubles (about as close as the extended format tells apart), where a rounding in the doubles and one through the
// extended format part.
class Operands {
public:
    explicit Operands(std::uint64_t seed) : random_(seed) {}

    double Coordinate() { return Uniform(-1000.0, 1000.0); }
    double Depth() { return Uniform(1.0, 1000.0); }
    double Whole(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }
    double Uniform(double from, double to) { return std::uniform_real_distribution<double>(from, to)(random_); }
    bool Coin() { return (random_() & 1) != 0; }

    // d^2 + y^2 has its root d + y^2 / 2d near d's half unit above: y^2 about d times its unit, with y moved by a
    // few of its own units either way.
    void NearHalfDistance(double& x, double& y, double& z)
    {
        const double d = Depth();
        double near = std::sqrt(2.0 * d * HalfUnit(d));
        for (int k = static_cast<int>(Whole(-3, 3)); k != 0; k += k > 0 ? -1 : 1)
            near = std::nextafter(near, k > 0 ? INFINITY : 0.0);
        x = d, y = near, z = 0.0;
        if (Coin()) std::swap(x, z);
    }

    // previous + t4 with t4 = d * w about the half unit of previous (c = 0, so that t2 = 0): d the double nearest
    // the half unit over w, moved by a few units.
    void NearHalfAdvance(double& d, double& c, double& dy, double& y, double& w, double& previous)
    {
        previous = Uniform(-100.0, 100.0);
        w = Whole(1, 9);
        d = (Coin() ? 1 : -1) * HalfUnit(std::fabs(previous)) * (1.0 + Whole(-2, 2) * 0x1p-11) / w;
        for (int k = static_cast<int>(Whole(-2, 2)); k != 0; k += k > 0 ? -1 : 1)
            d = std::nextafter(d, k > 0 ? INFINITY : -INFINITY);
        c = 0.0, dy = Coordinate(), y = Depth();
    }

    // A quotient a / b (of a double word b) as close to the half between two doubles as the extended format tells
    // apart: drawn until the double-word quotient's low part is within 2^-10 of the high part's half unit.
    template <typename Draw>
    void NearHalfQuotient(Draw draw)
    {
        for (;;) {
            const DoubleWord<Product::Split> q = draw();
            const double half = HalfUnit(std::fabs(q.hi));
            if (std::fabs(std::fabs(q.lo) - half) < half * 0x1p-10) return;
        }
    }

    void NearHalfWeight(double& r, double& L)
    {
        NearHalfQuotient([&] {
            r = Uniform(1.0, 2000.0), L = Whole(-100, 100);
            return Divide(r, TwoSum<Product::Split>(L, r));
        });
    }

    void NearHalfSpread(double& w, std::int32_t& nstep, double& y)
    {
        NearHalfQuotient([&] {
            w = Uniform(-2.0, 2.0), nstep = static_cast<std::int32_t>(Whole(1, 1000)), y = Depth();
            return Divide(w, TwoProduct<Product::Split>(static_cast<double>(nstep), y));
        });
    }

    // c + h with h about c's half unit, off by a part in 2^11 of it or less.
    void NearHalfMove(double& c, double& h)
    {
        c = Uniform(1.0, 1000.0) * (Coin() ? 1 : -1);
        h = (Coin() ? 1 : -1) * HalfUnit(std::fabs(c)) * (1.0 + Whole(-4, 4) * 0x1p-13);
    }

private:
    std::mt19937_64 random_;
};

// Counts how often the doubles decided, and every result they decided otherwise than the extended type.
struct Tally {
    long decided = 0;
    long total = 0;
    long wrong = 0;
    // what() names the formula and its operands, made only for a failure.
    template <typename What>
    void Add(bool made, double doubles, double exact, What what)
    {
        ++total;
        if (!made) return;
        ++decided;
        if (!SameBits(doubles, exact) && ++wrong <= 5)
            ADD_FAILURE() << what() << ": doubles " << doubles << " extended " << exact;
    }
};

std::string Text(std::initializer_list<double> values)
{
    std::string text;
    char part[40];
    for (double v : values) {
        std::snprintf(part, sizeof part, "%a ", v);
        text += part;
    }
    return text;
}

// The formulas in lanes, a group of steps at once, through functions built for the lanes' instructions: LaneRun<L>
// for the machine's baseline ones, Avx2Run for AVX2 with the fused multiply-add.
template <typename L>
struct LaneRun {
    using Lanes = L;
    static bool Distance(const double* x, const double* y, const double* z, double* r, int n)
    {
        return walk::DistanceLanes<L>(x, y, z, r, n);
    }
    static bool Weight(const double* r, double L0, double* w, int n) { return walk::WeightLanes<L>(r, L0, w, n); }
    static bool Spread(const double* w, std::int32_t nstep, const double* y, double* out, int n)
    {
        return walk::SpreadLanes<L>(w, nstep, y, out, n);
    }
    static std::pair<bool, bool> Advance(double d, const double* c, double dy, const double* y, const double* w,
                        const double* previous, double* p, double* q, int n)
    {
        double hi[2][kGroup], lo[2][kGroup], bound[2][kGroup];
        const walk::ChangeArrays changeP{hi[0], lo[0], bound[0]}, changeQ{hi[1], lo[1], bound[1]};
        walk::ChangeLanes<L>(d, d, c, c, dy, y, w, changeP, changeQ, n);
        return {walk::SumLanes<L>(changeP, previous, p, n), walk::SumLanes<L>(changeQ, previous, q, n)};
    }
    static bool Move(const double* c, double h, double* out, int n) { return walk::MoveLanes<L>(c, h, out, n); }
    static constexpr int kGroup = 7;  // a group of L::kCount steps and one of fewer
};

#if defined(__x86_64__)
struct Avx2Run {
    using Lanes = walk::Lanes<4, Product::Fused>;
    using Base = LaneRun<Lanes>;
    static bool Supported() { return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"); }
    [[gnu::target("avx2,fma")]] static bool Distance(const double* x, const double* y, const double* z, double* r,
                                                     int n)
    {
        return walk::DistanceLanes<Lanes>(x, y, z, r, n);
    }
    [[gnu::target("avx2,fma")]] static bool Weight(const double* r, double L0, double* w, int n)
    {
        return walk::WeightLanes<Lanes>(r, L0, w, n);
    }
    [[gnu::target("avx2,fma")]] static bool Spread(const double* w, std::int32_t nstep, const double* y, double* out,
                                                   int n)
    {
        return walk::SpreadLanes<Lanes>(w, nstep, y, out, n);
    }
    [[gnu::target("avx2,fma")]] static std::pair<bool, bool> Advance(double d, const double* c, double dy, const double* y,
                                                    const double* w, const double* previous, double* p, double* q,
                                                    int n)
    {
        double hi[2][kGroup], lo[2][kGroup], bound[2][kGroup];
        const walk::ChangeArrays changeP{hi[0], lo[0], bound[0]}, changeQ{hi[1], lo[1], bound[1]};
        walk::ChangeLanes<Lanes>(d, d, c, c, dy, y, w, changeP, changeQ, n);
        return {walk::SumLanes<Lanes>(changeP, previous, p, n), walk::SumLanes<Lanes>(changeQ, previous, q, n)};
    }
    [[gnu::target("avx2,fma")]] static bool Move(const double* c, double h, double* out, int n)
    {
        return walk::MoveLanes<Lanes>(c, h, out, n);
    }
    static constexpr int kGroup = 7;
};
#endif

// The last kGroup cases' operands of one formula, the newest at a place that moves round the group, so that each
// case meets every lane. A group runs with the newest case's shared operands (L, Nstep, d and dy, h) in all lanes.
template <int kGroup>
struct Ring {
    double a[kGroup] = {}, b[kGroup] = {}, c[kGroup] = {}, d[kGroup] = {};
    int filled = 0, at = 0;
    void Add(double va, double vb = 0, double vc = 0, double vd = 0)
    {
        at = filled < kGroup ? filled++ : (at + 1) % kGroup;
        a[at] = va, b[at] = vb, c[at] = vc, d[at] = vd;
    }
    int Count() const { return filled; }
};

// Each lane of a group against the formula alone: decided alike, to the same bits; and the newest case's lane
// against the extended type. `alone(i, out)` is the formula in doubles on lane i's operands.
template <typename Alone>
void CompareLanes(Tally& tally, const char* name, const double* lanes, bool allDecided, int count, int newest,
                  double exact, Alone alone, long& mismatches)
{
    bool anyUndecided = false;
    for (int i = 0; i < count; ++i) {
        double out = 0;
        const bool made = alone(i, out);
        const bool madeInLanes = !std::isnan(lanes[i]);
        anyUndecided = anyUndecided || !madeInLanes;
        if (made != madeInLanes || (made && !SameBits(out, lanes[i]))) {
            if (++mismatches <= 5) {
                ADD_FAILURE() << name << " lane " << i << ": alone " << (made ? Text({out}) : "undecided")
                              << " in lanes " << Text({lanes[i]});
            }
        }
    }
    if (anyUndecided == allDecided && ++mismatches <= 5) ADD_FAILURE() << name << ": wrongly told all decided";
    tally.Add(!std::isnan(lanes[newest]), lanes[newest], exact, [&] { return std::string(name) + " in lanes"; });
}

// Run: the formulas in lanes too (LaneRun or Avx2Run, its product P), or void for the formulas alone.
template <Product P, typename Run = void>
void CheckFormulas(std::uint64_t seed, bool nearHalf, double leastDecided)
{
    Operands in(seed);
    Tally distance, weight, spread, advance, move;
    constexpr bool kLanes = !std::is_void_v<Run>;
    constexpr int kGroup = [] {
        if constexpr (kLanes) return Run::kGroup;
        return 1;
    }();
    Tally distanceLanes, weightLanes, spreadLanes, advanceLanes, moveLanes;
    Ring<kGroup> distances, weights, spreads, advances, moves;
    double lanes[kGroup], lanesQ[kGroup];
    long mismatches = 0;
    for (long i = 0, n = Cases(200'000); i < n; ++i) {
        double x = in.Coordinate(), y = in.Depth(), z = in.Coordinate();
        if (nearHalf) in.NearHalfDistance(x, y, z);
        double out = 0;
        bool made = walk::DistanceInDoubles<P>(x, y, z, out);
        double exact = walk::Distance<Extended>(x, y, z);
        distance.Add(made, out, exact, [&] { return "distance " + Text({x, y, z}); });
        if constexpr (kLanes) {
            Ring<kGroup>& g = distances;
            g.Add(x, y, z);
            const bool all = Run::Distance(g.a, g.b, g.c, lanes, g.Count());
            CompareLanes(distanceLanes, "distance", lanes, all, g.Count(), g.at, exact, [&](int k, double& o) {
                return walk::DistanceInDoubles<P>(g.a[k], g.b[k], g.c[k], o);
            }, mismatches);
        }

        double r = in.Uniform(1.0, 2000.0), L = in.Whole(-100, 100);
        const bool drawn = nearHalf && i % 32 == 0;  // a draw takes some 500 tries
        if (drawn) in.NearHalfWeight(r, L);
        if (r + L != 0) {
            made = walk::WeightInDoubles<P>(r, L, out);
            exact = walk::Weight<Extended>(r, L);
            weight.Add(made, out, exact, [&] { return "weight " + Text({r, L}); });
            if constexpr (kLanes) {
                Ring<kGroup>& g = weights;
                g.Add(r);
                const bool all = Run::Weight(g.a, L, lanes, g.Count());
                CompareLanes(weightLanes, "weight", lanes, all, g.Count(), g.at, exact, [&](int k, double& o) {
                    return walk::WeightInDoubles<P>(g.a[k], L, o);
                }, mismatches);
            }
        }

        double w = in.Uniform(-2.0, 2.0);
        auto nstep = static_cast<std::int32_t>(in.Whole(1, 1000));
        if (drawn) in.NearHalfSpread(w, nstep, y);
        made = walk::SpreadInDoubles<P>(w, nstep, y, out);
        exact = walk::Spread<Extended>(w, nstep, y);
        spread.Add(made, out, exact, [&] { return "spread " + Text({w, static_cast<double>(nstep), y}); });
        if constexpr (kLanes) {
            Ring<kGroup>& g = spreads;
            g.Add(w, y);
            const bool all = Run::Spread(g.a, nstep, g.b, lanes, g.Count());
            CompareLanes(spreadLanes, "spread", lanes, all, g.Count(), g.at, exact, [&](int k, double& o) {
                return walk::SpreadInDoubles<P>(g.a[k], nstep, g.b[k], o);
            }, mismatches);
        }

        double d = in.Coordinate(), c = in.Coordinate(), dy = in.Coordinate(), depth = in.Depth();
        double weightOfStep = in.Uniform(-1e-3, 1e-3), previous = in.Coordinate();
        if (nearHalf) in.NearHalfAdvance(d, c, dy, depth, weightOfStep, previous);
        made = walk::AdvanceInDoubles<P>(d, c, dy, depth, weightOfStep, previous, out);
        exact = walk::Advance<Extended>(d, c, dy, depth, weightOfStep, previous);
        advance.Add(made, out, exact, [&] { return "advance " + Text({d, c, dy, depth, weightOfStep, previous}); });
        if constexpr (kLanes) {
            // P and Q in lanes, both of the same operands here.
            Ring<kGroup>& g = advances;
            g.Add(c, depth, weightOfStep, previous);
            const auto [allP, allQ] = Run::Advance(d, g.a, dy, g.b, g.c, g.d, lanes, lanesQ, g.Count());
            const auto alone = [&](int k, double& o) {
                return walk::AdvanceInDoubles<P>(d, g.a[k], dy, g.b[k], g.c[k], g.d[k], o);
            };
            CompareLanes(advanceLanes, "advance P", lanes, allP, g.Count(), g.at, exact, alone, mismatches);
            CompareLanes(advanceLanes, "advance Q", lanesQ, allQ, g.Count(), g.at, exact, alone, mismatches);
        }

        double from = in.Coordinate(), h = in.Uniform(-20.0, 20.0);
        if (nearHalf) in.NearHalfMove(from, h);
        made = walk::MoveInDoubles<P>(from, h, out);
        exact = walk::Move<Extended>(from, h);
        move.Add(made, out, exact, [&] { return "move " + Text({from, h}); });
        if constexpr (kLanes) {
            Ring<kGroup>& g = moves;
            g.Add(from);
            const bool all = Run::Move(g.a, h, lanes, g.Count());
            CompareLanes(moveLanes, "move", lanes, all, g.Count(), g.at, exact, [&](int k, double& o) {
                return walk::MoveInDoubles<P>(g.a[k], h, o);
            }, mismatches);
        }
    }
    std::vector<std::pair<const char*, Tally>> tallies = {
        {"distance", distance}, {"weight", weight}, {"spread", spread}, {"advance", advance}, {"move", move}};
    if (kLanes) {
        tallies.insert(tallies.end(), {{"distance in lanes", distanceLanes}, {"weight in lanes", weightLanes},
                                       {"spread in lanes", spreadLanes}, {"advance in lanes", advanceLanes},
                                       {"move in lanes", moveLanes}});
    }
    for (const auto& [name, tally] : tallies) {
        SCOPED_TRACE(name);
        EXPECT_EQ(tally.wrong, 0) << "of " << tally.decided << " decided";
        // Not vacuous: the doubles decided the share expected of them.
        EXPECT_GE(static_cast<double>(tally.decided), leastDecided * static_cast<double>(tally.total));
    }
    EXPECT_EQ(mismatches, 0) << "lanes that decided otherwise than the formula alone";
    if (std::getenv("ZORVANTA_SOFT_EXTENDED_RUN") != nullptr) {
        std::printf("cases per formula: %ld, of them decided in doubles: distance %ld, weight %ld, spread %ld, "
                    "advance %ld, move %ld\n", distance.total, distance.decided, weight.decided, spread.decided,
                    advance.decided, move.decided);
        if (kLanes) {
            std::printf("  in lanes (each case in a group of %d, advance as P and Q): distance %ld, weight %ld, "
                        "spread %ld, advance %ld, move %ld of them decided, every lane as alone\n", kGroup,
                        distanceLanes.decided, weightLanes.decided, spreadLanes.decided, advanceLanes.decided,
                        moveLanes.decided);
        }
    }
}

TEST(WalkInDoubles, SameBitsAsTheExtendedTypeOnEverydayOperands)
{
    CheckFormulas<Product::Split>(20261218, false, 0.9);
    CheckFormulas<Product::Fused>(20261219, false, 0.9);
}

// On the boundaries the doubles mostly cannot decide, and must say so rather than guess.
TEST(WalkInDoubles, SameBitsAsTheExtendedTypeNextToTheHalfBetweenTwoDoubles)
{
    CheckFormulas<Product::Split>(20261220, true, 0.0);
    CheckFormulas<Product::Fused>(20261221, true, 0.0);
}

// The same in lanes: two of them with either product on every machine (the vector unit's baseline, as WebAssembly's
// simd128 has them), four with AVX2 and the fused multiply-add where the machine has them, as the walk takes them.
TEST(WalkInLanes, SameBitsAsTheFormulasAloneOnEverydayOperands)
{
    CheckFormulas<Product::Split, LaneRun<walk::Lanes<2, Product::Split>>>(20261222, false, 0.9);
    CheckFormulas<Product::Fused, LaneRun<walk::Lanes<2, Product::Fused>>>(20261223, false, 0.9);
    CheckFormulas<Product::Split, LaneRun<walk::Lanes<4, Product::Split>>>(20261224, false, 0.9);
#if defined(__x86_64__)
    if (Avx2Run::Supported()) CheckFormulas<Product::Fused, Avx2Run>(20261225, false, 0.9);
    else GTEST_SKIP() << "no AVX2 with the fused multiply-add on this machine";
#endif
}

TEST(WalkInLanes, SameBitsAsTheFormulasAloneNextToTheHalfBetweenTwoDoubles)
{
    CheckFormulas<Product::Split, LaneRun<walk::Lanes<2, Product::Split>>>(20261226, true, 0.0);
    CheckFormulas<Product::Fused, LaneRun<walk::Lanes<2, Product::Fused>>>(20261227, true, 0.0);
    CheckFormulas<Product::Split, LaneRun<walk::Lanes<4, Product::Split>>>(20261228, true, 0.0);
#if defined(__x86_64__)
    if (Avx2Run::Supported()) CheckFormulas<Product::Fused, Avx2Run>(20261229, true, 0.0);
    else GTEST_SKIP() << "no AVX2 with the fused multiply-add on this machine";
#endif
}

// Sums whose rounding through the extended format ends on the half between two doubles, where ties go to the even
// one: the doubles' own sum rounds the other way. Each is refused, or decided as the extended type decides it.
TEST(WalkInDoubles, DoubleRoundingOfASum)
{
    struct Case { double c, h; };
    const Case cases[] = {
        {1.0, 0x1p-53 + 0x1p-70},                   // up to the half, then to the even 1
        {1.0, 0x1p-53 - 0x1p-70},                   // down to the half, then to the even 1
        {1.0 + 0x1p-52, 0x1p-53 + 0x1p-70},         // up to the half, then to the even one above
        {2.0, -0x1p-53 - 0x1p-70},                  // below a power of two, where the doubles are closer
        {-3.0, -(0x1p-52 + 0x1p-69)},               // negative
        {0x1p-150, 0x1p-203 + 0x1p-220},            // near the least decided magnitude
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text({c.c, c.h}));
        const double exact = walk::Move<Extended>(c.c, c.h);
        double out = 0;
        if (walk::MoveInDoubles<Product::Split>(c.c, c.h, out)) {
            EXPECT_TRUE(SameBits(out, exact));
        }
        if (walk::MoveInDoubles<Product::Fused>(c.c, c.h, out)) {
            EXPECT_TRUE(SameBits(out, exact));
        }
        // In lanes, as the formula alone.
        double lanes[1];
        const bool alone = walk::MoveInDoubles<Product::Split>(c.c, c.h, out);
        LaneRun<walk::Lanes<2, Product::Split>>::Move(&c.c, c.h, lanes, 1);
        EXPECT_EQ(!std::isnan(lanes[0]), alone);
        if (alone) {
            EXPECT_TRUE(SameBits(lanes[0], out));
        }
#if defined(__x86_64__)
        if (Avx2Run::Supported()) {
            Avx2Run::Move(&c.c, c.h, lanes, 1);
            EXPECT_EQ(!std::isnan(lanes[0]), alone);
            if (alone) {
                EXPECT_TRUE(SameBits(lanes[0], out));
            }
        }
#endif
    }
    // The first one does part: the doubles alone would have given 1 + 2^-52.
    EXPECT_EQ(walk::Move<Extended>(1.0, 0x1p-53 + 0x1p-70), 1.0);
    EXPECT_EQ(1.0 + (0x1p-53 + 0x1p-70), 1.0 + 0x1p-52);
}

TEST(WalkInDoubles, RoundsToHighOnlyWhereEveryNumberInTheBoundRoundsToIt)
{
    struct Case { double hi, lo, bound; bool decided; };
    const Case cases[] = {
        {1.0, 0.0, 0x1p-60, true},
        {1.0, 0x1p-55, 0x1p-60, true},
        {1.0, 0x1p-54, 0.0, true},            // 1 - 2^-54 is the half below 1, and ties to 1
        {1.0, 0x1p-54, 0x1p-80, false},       // beyond it, 1 - 2^-53 is nearer
        {1.0 + 0x1p-52, 0x1p-53, 0.0, false}, // the half above ties to the even 1 + 2^-51
        {1.5, 0x1p-54, 0x1p-60, true},        // not a power of two: the half is 2^-53 away on both sides
        {-1.5, -0x1p-54, 0x1p-60, true},
        {1.5, 0.0, 0x1p-52, false},
        {0x1p-201, 0.0, 0.0, false},          // outside the range decided
        {0x1p201, 0.0, 0.0, false},
        {INFINITY, 0.0, 0.0, false},
        {NAN, 0.0, 0.0, false},
        {0.0, 0.0, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text({c.hi, c.lo, c.bound}));
        EXPECT_EQ(RoundsToHigh(DoubleWord<Product::Split>{c.hi, c.lo}, c.bound), c.decided);
        // The test in lanes: the high part where it decides, a NaN where it does not.
        using L = walk::Lanes<2, Product::Split>;
        L::B undecided{};
        const L::V lanes = walk::DecidedLanes<L>({L::All(c.hi), L::All(c.lo)}, L::All(c.bound), undecided);
        for (int i = 0; i < L::kCount; ++i) {
            EXPECT_EQ(!std::isnan(lanes[i]), c.decided);
            if (c.decided) {
                EXPECT_TRUE(SameBits(lanes[i], c.hi));
            }
        }
        EXPECT_EQ(walk::NoneUndecided<L>(undecided), c.decided);
    }
}

}  // namespace
}  // namespace zorvanta
