// The walk's formulas in doubles against the same formulas in the extended type (on x86-64 the x87 unit itself):
// wherever the doubles decide a result, it has the same bits. Over operands a construction has, over operands whose
// result lies on a rounding boundary of the doubles, and with both ways of making a product exact.
#include "construction/walk_step.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "arithmetic/fpu.h"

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

template <Product P>
void CheckFormulas(std::uint64_t seed, bool nearHalf, double leastDecided)
{
    Operands in(seed);
    Tally distance, weight, spread, advance, move;
    for (long i = 0, n = Cases(200'000); i < n; ++i) {
        double x = in.Coordinate(), y = in.Depth(), z = in.Coordinate();
        if (nearHalf) in.NearHalfDistance(x, y, z);
        double out = 0;
        bool made = walk::DistanceInDoubles<P>(x, y, z, out);
        distance.Add(made, out, walk::Distance<Extended>(x, y, z),
                     [&] { return "distance " + Text({x, y, z}); });

        double r = in.Uniform(1.0, 2000.0), L = in.Whole(-100, 100);
        const bool drawn = nearHalf && i % 32 == 0;  // a draw takes some 500 tries
        if (drawn) in.NearHalfWeight(r, L);
        if (r + L != 0) {
            made = walk::WeightInDoubles<P>(r, L, out);
            weight.Add(made, out, walk::Weight<Extended>(r, L), [&] { return "weight " + Text({r, L}); });
        }

        double w = in.Uniform(-2.0, 2.0);
        auto nstep = static_cast<std::int32_t>(in.Whole(1, 1000));
        if (drawn) in.NearHalfSpread(w, nstep, y);
        made = walk::SpreadInDoubles<P>(w, nstep, y, out);
        spread.Add(made, out, walk::Spread<Extended>(w, nstep, y),
                   [&] { return "spread " + Text({w, static_cast<double>(nstep), y}); });

        double d = in.Coordinate(), c = in.Coordinate(), dy = in.Coordinate(), depth = in.Depth();
        double weightOfStep = in.Uniform(-1e-3, 1e-3), previous = in.Coordinate();
        if (nearHalf) in.NearHalfAdvance(d, c, dy, depth, weightOfStep, previous);
        made = walk::AdvanceInDoubles<P>(d, c, dy, depth, weightOfStep, previous, out);
        advance.Add(made, out, walk::Advance<Extended>(d, c, dy, depth, weightOfStep, previous),
                    [&] { return "advance " + Text({d, c, dy, depth, weightOfStep, previous}); });

        double from = in.Coordinate(), h = in.Uniform(-20.0, 20.0);
        if (nearHalf) in.NearHalfMove(from, h);
        made = walk::MoveInDoubles<P>(from, h, out);
        move.Add(made, out, walk::Move<Extended>(from, h), [&] { return "move " + Text({from, h}); });
    }
    for (const auto& [name, tally] : {std::pair{"distance", distance}, {"weight", weight}, {"spread", spread},
                                      {"advance", advance}, {"move", move}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(tally.wrong, 0) << "of " << tally.decided << " decided";
        // Not vacuous: the doubles decided the share expected of them.
        EXPECT_GE(static_cast<double>(tally.decided), leastDecided * static_cast<double>(tally.total));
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
    }
}

}  // namespace
}  // namespace zorvanta
