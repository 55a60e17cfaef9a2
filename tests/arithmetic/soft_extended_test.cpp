// The software extended arithmetic against known results everywhere, and against the x87 unit itself on
// machines that have one: the bits of every result and the three sticky flags, over millions of operations.
#include "arithmetic/soft_extended.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "arithmetic/bit_cast.h"

#if defined(__x86_64__) || defined(__i386__)
#define ZORVANTA_HAVE_X87 1
#else
#define ZORVANTA_HAVE_X87 0
#endif

namespace zorvanta {
namespace {

using Soft = SoftExtended;
using soft_extended_detail::Wide;

constexpr std::uint64_t kInt = Soft::kIntegerBit;
constexpr unsigned kI = kSoftInvalid, kZ = kSoftDivisionByZero, kO = kSoftOverflow;

// A result as compared: the encoding and the flags the operation raised.
struct Outcome {
    std::uint16_t signExponent = 0;
    std::uint64_t significand = 0;
    unsigned faults = 0;
    bool operator==(const Outcome&) const = default;
};

std::string Hex(Soft x)
{
    char text[40];
    std::snprintf(text, sizeof text, "%04X:%016llX", x.SignExponent(),
                  static_cast<unsigned long long>(x.Significand()));
    return text;
}

std::string Describe(const Outcome& o)
{
    std::string faults;
    if (o.faults & kI) faults += " invalid";
    if (o.faults & kZ) faults += " division-by-zero";
    if (o.faults & kO) faults += " overflow";
    return Hex(Soft::FromBits(o.signExponent, o.significand)) + (faults.empty() ? " no faults" : faults);
}

Outcome SoftOutcome(const std::function<Soft()>& operation)
{
    ClearSoftFaults();
    const Soft r = operation();
    return {r.SignExponent(), r.Significand(), SoftFaults()};
}

Outcome SoftDoubleOutcome(const std::function<double()>& operation)
{
    ClearSoftFaults();
    const std::uint64_t bits = BitCast<std::uint64_t>(operation());
    return {static_cast<std::uint16_t>(bits >> 48), bits, SoftFaults()};
}

enum class Op { Add, Sub, Mul, Div, Sqrt, ToDouble, FromDouble };

// The software result of op; FromDouble takes the double's bits from b's significand, ToDouble gives the
// double's bits with its top 16 bits also in signExponent.
Outcome SoftResult(Op op, Soft a, Soft b)
{
    switch (op) {
    case Op::Add: return SoftOutcome([&] { return a + b; });
    case Op::Sub: return SoftOutcome([&] { return a - b; });
    case Op::Mul: return SoftOutcome([&] { return a * b; });
    case Op::Div: return SoftOutcome([&] { return a / b; });
    case Op::Sqrt: return SoftOutcome([&] { return Sqrt(a); });
    case Op::ToDouble: return SoftDoubleOutcome([&] { return a.ToDouble(); });
    case Op::FromDouble: return SoftOutcome([&] { return Soft(BitCast<double>(b.Significand())); });
    }
    return {};
}

#if ZORVANTA_HAVE_X87

// The same operation on the x87 unit: operands and results go through memory, so the compiler can neither fold
// the operation nor move it past the reading of the flags.
Outcome Bits(long double value, unsigned faults)
{
    Outcome o;
    std::memcpy(&o.significand, &value, 8);
    std::memcpy(&o.signExponent, reinterpret_cast<const char*>(&value) + 8, 2);
    o.faults = faults;
    return o;
}

long double Hard(Soft x)
{
    long double value = 0;
    const std::uint64_t significand = x.Significand();
    const std::uint16_t signExponent = x.SignExponent();
    std::memcpy(&value, &significand, 8);
    std::memcpy(reinterpret_cast<char*>(&value) + 8, &signExponent, 2);
    return value;
}

unsigned HardwareFaults()
{
    const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    return ((raised & FE_INVALID) ? kI : 0) | ((raised & FE_DIVBYZERO) ? kZ : 0) | ((raised & FE_OVERFLOW) ? kO : 0);
}

Outcome HardwareResult(Op op, Soft a, Soft b)
{
    volatile long double x = Hard(a);
    volatile long double y = Hard(b);
    volatile double d = BitCast<double>(b.Significand());
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile long double r = 0;
    switch (op) {
    case Op::Add: r = x + y; break;
    case Op::Sub: r = x - y; break;
    case Op::Mul: r = x * y; break;
    case Op::Div: r = x / y; break;
    case Op::Sqrt: {
        long double v = x;
        asm volatile("fsqrt" : "+t"(v));
        r = v;
        break;
    }
    case Op::ToDouble: {
        volatile double rounded = static_cast<double>(x);
        const std::uint64_t bits = BitCast<std::uint64_t>(static_cast<double>(rounded));
        return {static_cast<std::uint16_t>(bits >> 48), bits, HardwareFaults()};
    }
    case Op::FromDouble: r = d; break;
    }
    const unsigned faults = HardwareFaults();
    return Bits(r, faults);
}

#endif  // ZORVANTA_HAVE_X87

// Results checked on every machine; on an x87 machine the comparison below covers them again.
TEST(SoftExtended, KnownResults)
{
    const Soft one = 1, three = 3, two = 2;
    const Soft maxFinite = Soft::FromBits(0x7FFE, ~std::uint64_t{0});
    const Soft minNormal = Soft::FromBits(0x0001, kInt);
    const Soft minSubnormal = Soft::FromBits(0x0000, 1);
    const Soft inf = Soft::FromBits(0x7FFF, kInt);
    struct Case { const char* name; Op op; Soft a, b; Outcome want; };
    const Case cases[] = {
        {"1/3 rounds up", Op::Div, one, three, {0x3FFD, 0xAAAAAAAAAAAAAAAB, 0}},
        {"1e-5 as 1/100000", Op::Div, one, Soft(100000), {0x3FEE, 0xA7C5AC471B478423, 0}},
        {"sqrt 2", Op::Sqrt, two, {}, {0x3FFF, 0xB504F333F9DE6484, 0}},
        {"tie to even, down", Op::Add, one, Soft::FromBits(0x3FBF, kInt), {0x3FFF, kInt, 0}},
        {"tie to even, up", Op::Add, Soft::FromBits(0x3FFF, kInt | 1), Soft::FromBits(0x3FBF, kInt),
         {0x3FFF, kInt | 2, 0}},
        {"x - x is +0", Op::Sub, three, three, {0x0000, 0, 0}},
        {"-0 + -0 is -0", Op::Add, -Soft(), -Soft(), {0x8000, 0, 0}},
        {"overflow to infinity", Op::Mul, maxFinite, two, {0x7FFF, kInt, kO}},
        {"negative overflow", Op::Add, -maxFinite, -maxFinite, {0xFFFF, kInt, kO}},
        {"infinity times 2 is quiet", Op::Mul, inf, two, {0x7FFF, kInt, 0}},
        {"half the smallest normal is subnormal", Op::Div, minNormal, two, {0x0000, kInt >> 1, 0}},
        {"half the smallest subnormal ties to 0", Op::Div, minSubnormal, two, {0x0000, 0, 0}},
        {"three halves of it tie to 2", Op::Mul, minSubnormal, Soft(1.5), {0x0000, 2, 0}},
        {"subnormal tie to even", Op::Mul, Soft::FromBits(0x3FFF, kInt | 0x180), Soft::FromBits(0x0000, 1ull << 55),
         {0x0000, 0x80000000000002, 0}},
        {"subnormal rounded once, not twice", Op::Mul, Soft::FromBits(0x3FFF, 0xBD94BE850E5E18BA),
         Soft::FromBits(0x0000, 0xAEAFABDEB8FC4C), {0x0000, 0x102BA62E7EFED3D, 0}},
        {"rounds up to the smallest normal", Op::Mul, Soft::FromBits(0x3FFE, ~std::uint64_t{0}), minNormal,
         {0x0001, kInt, 0}},
        {"1 / 0", Op::Div, one, Soft(), {0x7FFF, kInt, kZ}},
        {"-1 / +0", Op::Div, -one, Soft(), {0xFFFF, kInt, kZ}},
        {"1 / -0", Op::Div, one, -Soft(), {0xFFFF, kInt, kZ}},
        {"infinity / 0 is quiet", Op::Div, inf, Soft(), {0x7FFF, kInt, 0}},
        {"0 / 0", Op::Div, Soft(), Soft(), {0xFFFF, 0xC000000000000000, kI}},
        {"infinity / infinity", Op::Div, inf, inf, {0xFFFF, 0xC000000000000000, kI}},
        {"infinity - infinity", Op::Sub, inf, inf, {0xFFFF, 0xC000000000000000, kI}},
        {"0 * infinity", Op::Mul, Soft(), inf, {0xFFFF, 0xC000000000000000, kI}},
        {"sqrt 9 is exact", Op::Sqrt, Soft(9), {}, {0x4000, 0xC000000000000000, 0}},
        {"sqrt of the smallest subnormal", Op::Sqrt, minSubnormal, {}, {0x1FE0, 0xB504F333F9DE6484, 0}},
        {"sqrt of the largest finite", Op::Sqrt, maxFinite, {}, {0x5FFE, ~std::uint64_t{0}, 0}},
        {"a pseudo-denormal reads as the smallest normal", Op::Add, Soft::FromBits(0x0000, kInt), Soft(),
         {0x0001, kInt, 0}},
        {"sqrt -1", Op::Sqrt, -one, {}, {0xFFFF, 0xC000000000000000, kI}},
        {"sqrt -0", Op::Sqrt, -Soft(), {}, {0x8000, 0, 0}},
        {"a quiet NaN passes quietly", Op::Add, Soft::FromBits(0x7FFF, 0xC000000000000123), one,
         {0x7FFF, 0xC000000000000123, 0}},
        {"a signalling NaN is quieted", Op::Mul, one, Soft::FromBits(0x7FFF, 0x8000000000000123),
         {0x7FFF, 0xC000000000000123, kI}},
        {"of two NaNs the larger significand", Op::Sub, Soft::FromBits(0x7FFF, 0xC000000000000001),
         Soft::FromBits(0xFFFF, 0xC000000000000002), {0xFFFF, 0xC000000000000002, 0}},
        {"of two equal NaNs the positive one", Op::Div, Soft::FromBits(0xFFFF, 0xC000000000000001),
         Soft::FromBits(0x7FFF, 0xC000000000000001), {0x7FFF, 0xC000000000000001, 0}},
        {"1 to double", Op::ToDouble, one, {}, {0x3FF0, 0x3FF0000000000000, 0}},
        {"to double, tie to even", Op::ToDouble, Soft::FromBits(0x3FFF, kInt | 0x400), {},
         {0x3FF0, 0x3FF0000000000000, 0}},
        {"to double, above the tie", Op::ToDouble, Soft::FromBits(0x3FFF, kInt | 0x401), {},
         {0x3FF0, 0x3FF0000000000001, 0}},
        {"to double, beyond the largest", Op::ToDouble, Soft::FromBits(0x43FE, ~std::uint64_t{0}), {},
         {0x7FF0, 0x7FF0000000000000, kO}},
        {"to double, the largest", Op::ToDouble, Soft::FromBits(0x43FE, ~std::uint64_t{0} << 11 | 0x3FF), {},
         {0x7FEF, 0x7FEFFFFFFFFFFFFF, 0}},
        {"to double, subnormal rounded once", Op::ToDouble, Soft::FromBits(0x3BCE, kInt | (1ull << 61) | 1), {},
         {0x0000, 0x0000000000000003, 0}},
        {"to double, below the smallest", Op::ToDouble, Soft::FromBits(0x3BCB, kInt), {}, {0x0000, 0, 0}},
        {"to double, infinity stays quiet", Op::ToDouble, inf, {}, {0x7FF0, 0x7FF0000000000000, 0}},
        {"to double, signalling NaN", Op::ToDouble, Soft::FromBits(0x7FFF, 0x8000000000000800), {},
         {0x7FF8, 0x7FF8000000000001, kI}},
        {"from double, subnormal", Op::FromDouble, {}, Soft::FromBits(0, 3), {0x3BCE, kInt | (1ull << 62), 0}},
        {"from double, signalling NaN", Op::FromDouble, {}, Soft::FromBits(0, 0xFFF0000000000001),
         {0xFFFF, 0xC000000000000800, kI}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Describe(SoftResult(c.op, c.a, c.b)), Describe(c.want));
#if ZORVANTA_HAVE_X87
        EXPECT_EQ(Describe(HardwareResult(c.op, c.a, c.b)), Describe(c.want)) << "on the x87 unit";
#endif
    }
}

TEST(SoftExtended, IntegersAndDoublesConvertExactly)
{
    EXPECT_EQ(Hex(Soft(0)), "0000:0000000000000000");
    EXPECT_EQ(Hex(Soft(-1)), "BFFF:8000000000000000");
    EXPECT_EQ(Hex(Soft(100)), "4005:C800000000000000");
    EXPECT_EQ(Hex(Soft(std::numeric_limits<std::int64_t>::min())), "C03E:8000000000000000");
    EXPECT_EQ(Hex(Soft(std::numeric_limits<std::uint64_t>::max())), "403E:FFFFFFFFFFFFFFFF");
    static_assert(Soft(100000).SignExponent() == 0x400F);
    for (double d : {0.1, -2.5, 1e300, 4.9e-324, -0.0, 1.0 / 3}) {
        SCOPED_TRACE(d);
        EXPECT_EQ(BitCast<std::uint64_t>(Soft(d).ToDouble()), BitCast<std::uint64_t>(d));
    }
}

TEST(SoftExtended, ComparisonsAreQuietAndZerosEqual)
{
    const Soft nan = Soft::FromBits(0xFFFF, 0xC000000000000000);
    EXPECT_TRUE(Soft() == -Soft());
    EXPECT_FALSE(Soft() < -Soft());
    EXPECT_TRUE(Soft(-2) < Soft(-1));
    EXPECT_TRUE(Soft::FromBits(0, 1) > Soft());
    EXPECT_TRUE(Soft(1e300) > Soft::FromBits(0, 1));
    EXPECT_TRUE(Soft(-1e300) < Soft::FromBits(0x8000, 1));
    ClearSoftFaults();
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    EXPECT_FALSE(nan < Soft(1));
    EXPECT_FALSE(nan >= Soft(1));
    EXPECT_EQ(SoftFaults(), 0u);
    EXPECT_TRUE(IsNan(nan));
    EXPECT_FALSE(IsFinite(nan));
    EXPECT_FALSE(IsFinite(Soft::FromBits(0x7FFF, kInt)));
    EXPECT_TRUE(IsFinite(Soft::FromBits(0x7FFE, kInt)));
}

// The 64 x 64 -> 128 multiply and the 128 / 64 divide on 32-bit halves (WebAssembly's), against the compiler's own
// 128-bit arithmetic: random operands of every width, and the edges (all ones, powers of two, the largest high half
// below the divisor, divisors of one or two 32-bit digits, guesses of a quotient digit that are too large).
TEST(SoftExtendedWide, HalvesAgreeWithTheCompilersArithmetic)
{
    using soft_extended_detail::DivideByHalves;
    using soft_extended_detail::MultiplyByHalves;
    std::mt19937_64 random(20261215);
    const auto width = [&](std::uint64_t bits) {
        const int kept = static_cast<int>(random() % 65);
        return kept == 64 ? bits : bits & ((std::uint64_t{1} << kept) - 1);
    };
    std::vector<std::uint64_t> edges = {0, 1, 2, 3, 0xFFFFFFFFu, 0x100000000u, 0x100000001u, 0x7FFFFFFFFFFFFFFFu,
                                        0x8000000000000000u, 0x8000000000000001u, 0xFFFFFFFF00000000u,
                                        0xFFFFFFFF00000001u, 0xFFFFFFFFFFFFFFFEu, ~std::uint64_t{0}};
    for (int bit = 0; bit < 64; ++bit) {
        edges.push_back(std::uint64_t{1} << bit);
        edges.push_back((std::uint64_t{1} << bit) - 1);
        edges.push_back(~std::uint64_t{0} << bit);
    }
    long failures = 0, count = 0;
    const auto check = [&](std::uint64_t a, std::uint64_t b, std::uint64_t low) {
        ++count;
        if (MultiplyByHalves(a, b) != static_cast<Wide>(a) * b) {
            if (++failures < 10) ADD_FAILURE() << std::hex << a << " * " << b;
        }
        // (high * 2^64 + low) / divisor with high below the divisor: high = a mod b.
        if (b == 0) return;
        const std::uint64_t high = a % b;
        const Wide dividend = (static_cast<Wide>(high) << 64) | low;
        std::uint64_t remainder = ~std::uint64_t{0};
        const std::uint64_t quotient = DivideByHalves(high, low, b, remainder);
        if (quotient != static_cast<std::uint64_t>(dividend / b) ||
            remainder != static_cast<std::uint64_t>(dividend % b)) {
            if (++failures < 10) ADD_FAILURE() << std::hex << high << ":" << low << " / " << b;
        }
    };
    for (const std::uint64_t a : edges)
        for (const std::uint64_t b : edges)
            for (const std::uint64_t low : {std::uint64_t{0}, ~std::uint64_t{0}, a, b}) {
                check(a, b, low);
                check(b - 1, b, low);  // the largest high half
            }
    for (long i = 0; i < 2'000'000; ++i) check(width(random()), width(random()), width(random()));
    EXPECT_EQ(failures, 0) << "of " << count;
}

TEST(SoftExtended, FaultsStickUntilCleared)
{
    ClearSoftFaults();
    (void)(Soft(1) / Soft(0));
    (void)(Soft(2) + Soft(3));
    EXPECT_EQ(SoftFaults(), kZ);
    (void)Sqrt(Soft(-4));
    EXPECT_EQ(SoftFaults(), kZ | kI);
    ClearSoftFaults();
    EXPECT_EQ(SoftFaults(), 0u);
}

#if ZORVANTA_HAVE_X87

const char* Name(Op op)
{
    switch (op) {
    case Op::Add: return "+";
    case Op::Sub: return "-";
    case Op::Mul: return "*";
    case Op::Div: return "/";
    case Op::Sqrt: return "Sqrt";
    case Op::ToDouble: return "ToDouble";
    case Op::FromDouble: return "FromDouble";
    }
    return "?";
}

// Operands for the comparison, from a fixed seed.
class Operands {
public:
    explicit Operands(std::uint64_t seed) : random_(seed) {}

    std::uint64_t Bits() { return random_(); }
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // A significand of 1 to 64 significant bits: few bits make exact results and halfway cases.
    std::uint64_t Significand()
    {
        const int kept = Uniform(0, 3) == 0 ? Uniform(1, 64) : 64;
        const std::uint64_t bits = Bits() | kInt;
        return kept == 64 ? bits : bits & ~((std::uint64_t{1} << (64 - kept)) - 1);
    }

    // A finite value with the exponent field given (0 gives a subnormal or zero).
    Soft WithField(int field)
    {
        const std::uint16_t sign = (Bits() & 1) ? 0x8000 : 0;
        if (field <= 0) {
            const int shift = -field + 1;
            const std::uint64_t s = shift >= 64 ? 0 : Significand() >> shift;
            return Soft::FromBits(sign, s);
        }
        if (field >= 0x7FFF) field = 0x7FFE;
        return Soft::FromBits(static_cast<std::uint16_t>(sign | field), Significand());
    }

    // Any finite value, every magnitude equally likely.
    Soft Any() { return WithField(Uniform(-66, 0x7FFE)); }

    // A value whose exponent is near e.
    Soft Near(int field, int spread) { return WithField(field + Uniform(-spread, spread)); }

    // A double, from any bit pattern: zeros, subnormals, infinities and NaNs included.
    double AnyDouble() { return BitCast<double>(Bits()); }

private:
    std::mt19937_64 random_;
};

// Operand pairs for op, drawn from the mixtures that reach its interesting results.
std::pair<Soft, Soft> Pair(Op op, Operands& in)
{
    constexpr int kBias = Soft::kBias;
    const int kind = in.Uniform(0, 7);
    if (kind == 0) return {in.Any(), in.Any()};
    if (kind == 1) return {Soft(in.AnyDouble()), Soft(in.AnyDouble())};
    const Soft a = kind == 2 ? in.Near(0, 70) : kind == 3 ? in.Near(0x7FFE, 70) : in.Any();
    const int fa = a.SignExponent() & 0x7FFF;
    switch (op) {
    case Op::Add:
    case Op::Sub:
        if (kind == 6 && fa > 131) {
            // Operands of few bits far apart: whether a bit shifted out below decides a halfway case.
            const std::uint64_t edges[] = {kInt, kInt | 1, ~std::uint64_t{0},
                                           kInt | std::uint64_t{1} << in.Uniform(0, 62)};
            const std::uint16_t sign = (in.Bits() & 1) ? 0x8000 : 0;
            return {Soft::FromBits(a.SignExponent(), edges[in.Uniform(0, 2)]),
                    Soft::FromBits(static_cast<std::uint16_t>(sign | (fa - in.Uniform(60, 130))),
                                   edges[in.Uniform(0, 3)])};
        }
        if (kind == 7 && fa > 65) {
            // Half an ulp of a, or a little more, or a little less: the halfway cases of addition.
            const std::uint16_t sign = (in.Bits() & 1) ? 0x8000 : 0;
            switch (in.Uniform(0, 2)) {
            case 0: return {a, Soft::FromBits(static_cast<std::uint16_t>(sign | (fa - 64)), kInt)};
            case 1:
                return {a, Soft::FromBits(static_cast<std::uint16_t>(sign | (fa - 64)),
                                          kInt | in.Bits() >> in.Uniform(1, 63))};
            default: return {a, Soft::FromBits(static_cast<std::uint16_t>(sign | (fa - 65)), ~std::uint64_t{0})};
            }
        }
        return {a, in.Near(fa, 70)};  // cancellation and rounding of all kinds
    case Op::Mul:
        // Products near the bottom of the normal range, in the subnormals, or at the top.
        if (kind >= 5) return {a, in.Near((kind == 5 ? 0 : 0x7FFE) - fa + kBias, 70)};
        return {a, in.Any()};
    case Op::Div:
        if (kind >= 5) return {a, in.Near(fa - (kind == 5 ? 0 : 0x7FFE) + kBias, 70)};
        return {a, in.Any()};
    case Op::Sqrt: return {in.Any(), {}};
    case Op::ToDouble:
        // The doubles' range ends: above the largest, and the subnormals down to half the smallest.
        if (kind >= 5) return {in.Near(kind == 5 ? kBias + 1023 : kBias - 1022 - 40, kind == 5 ? 3 : 40), {}};
        if (kind == 4) {
            // Exact ties and near ties of the rounding to 53 bits.
            const std::uint64_t low = 0x400 + static_cast<std::uint64_t>(in.Uniform(-1, 1));
            return {Soft::FromBits(static_cast<std::uint16_t>(in.Uniform(kBias - 1100, kBias + 1100)),
                                   ((in.Bits() | kInt) & ~std::uint64_t{0x7FF}) | low),
                    {}};
        }
        return {a, {}};
    case Op::FromDouble: return {{}, Soft::FromBits(0, in.Bits())};
    }
    return {};
}

// Special operands, every pair of which is tried for every operation.
std::vector<Soft> SpecialOperands()
{
    std::vector<Soft> values;
    for (std::uint16_t sign : {0x0000, 0x8000}) {
        for (const Soft v : {
                 Soft::FromBits(0, 0), Soft::FromBits(0x3FFF, kInt), Soft::FromBits(0x3FFF, kInt | 1),
                 Soft::FromBits(0x4000, 0xC000000000000000), Soft::FromBits(0, 1), Soft::FromBits(0, 3),
                 Soft::FromBits(0, ~kInt), Soft::FromBits(1, kInt), Soft::FromBits(1, kInt | 1),
                 Soft::FromBits(0x7FFE, ~std::uint64_t{0}), Soft::FromBits(0x7FFE, kInt), Soft::FromBits(0x43FE, ~0ull),
                 Soft::FromBits(0x3BCC, kInt), Soft::FromBits(0x7FFF, kInt), Soft::FromBits(0x7FFF, 0xC000000000000000),
                 Soft::FromBits(0x7FFF, 0xC000000000000001), Soft::FromBits(0x7FFF, 0x8000000000000001),
                 Soft::FromBits(0x7FFF, 0x8000000000000002), Soft::FromBits(0x7FFF, 0xFFFFFFFFFFFFFFFF),
                 Soft::FromBits(0x3FFE, 0xAAAAAAAAAAAAAAAB), Soft::FromBits(0x3FBF, kInt),
                 Soft::FromBits(0x3FC0, kInt | 1),
                 // Encodings the unit no longer supports: an unnormal, a pseudo-infinity, a pseudo-NaN.
                 Soft::FromBits(0x3FFF, 0x4000000000000000), Soft::FromBits(0x7FFF, 0),
                 Soft::FromBits(0x7FFF, 0x4000000000000001)}) {
            values.push_back(Soft::FromBits(static_cast<std::uint16_t>(v.SignExponent() | sign), v.Significand()));
        }
    }
    return values;
}

constexpr Op kOps[] = {Op::Add, Op::Sub, Op::Mul, Op::Div, Op::Sqrt, Op::ToDouble, Op::FromDouble};

// Compares one operation; records the first few differences.
class Comparison {
public:
    void Check(Op op, Soft a, Soft b)
    {
        ++count_;
        const Outcome soft = SoftResult(op, a, b);
        const Outcome hard = HardwareResult(op, a, b);
        if (soft == hard) return;
        if (++failures_ <= 20) {
            ADD_FAILURE() << Name(op) << " of " << Hex(a) << " and " << Hex(b) << ": software " << Describe(soft)
                          << ", x87 " << Describe(hard);
        }
    }
    long count() const { return count_; }
    long failures() const { return failures_; }

private:
    long count_ = 0;
    long failures_ = 0;
};

TEST(SoftExtendedAgainstX87, SpecialOperandsInEveryPair)
{
    Comparison comparison;
    const std::vector<Soft> specials = SpecialOperands();
    for (Op op : kOps) {
        if (op == Op::FromDouble) continue;
        for (const Soft a : specials) {
            for (const Soft b : specials) comparison.Check(op, a, b);
        }
    }
    for (const std::uint64_t bits : {0x0000000000000000ull, 0x0000000000000001ull, 0x000FFFFFFFFFFFFFull,
                                     0x0010000000000000ull, 0x7FEFFFFFFFFFFFFFull, 0x7FF0000000000000ull,
                                     0x7FF8000000000000ull, 0x7FF0000000000001ull, 0x7FF7FFFFFFFFFFFFull,
                                     0x7FFFFFFFFFFFFFFFull, 0x3FF0000000000000ull, 0x3FD5555555555555ull}) {
        for (const std::uint64_t sign : {0ull, 1ull << 63})
            comparison.Check(Op::FromDouble, {}, Soft::FromBits(0, bits | sign));
    }
    EXPECT_EQ(comparison.failures(), 0) << "of " << comparison.count();
}

// Operations per kind of operation: the count given, or ZORVANTA_SOFT_EXTENDED_RUN times it from the
// environment, for a long run (ZORVANTA_SOFT_EXTENDED_RUN=100 runs a hundred times as many).
long PerOperation(long count)
{
#if defined(__SANITIZE_ADDRESS__)
    count /= 12;  // under the sanitizers, a sample
#endif
    const char* times = std::getenv("ZORVANTA_SOFT_EXTENDED_RUN");
    return times != nullptr && std::atol(times) > 0 ? count * std::atol(times) : count;
}

TEST(SoftExtendedAgainstX87, MillionsOfRandomOperations)
{
    const long kPerOperation = PerOperation(500'000);
    Comparison comparison;
    Operands in(20261215);
    for (Op op : kOps) {
        for (long i = 0; i < kPerOperation; ++i) {
            const auto [a, b] = Pair(op, in);
            comparison.Check(op, a, b);
        }
    }
    EXPECT_EQ(comparison.failures(), 0) << "of " << comparison.count();
}

// The edges of the rounding and the encodings, as a second mixture: any 80-bit pattern (NaN payloads,
// pseudo-denormals, the unsupported encodings), near-equal operands that cancel, quotients and products of
// values made from each other, and square roots that are exact, or lie just off the half between two results.
class Edges {
public:
    explicit Edges(std::uint64_t seed) : in_(seed) {}

    // Any encoding at all.
    Soft Raw() { return Soft::FromBits(static_cast<std::uint16_t>(in_.Bits()), in_.Bits()); }

    // A NaN of any payload and sign, signalling or quiet, or an unsupported encoding with the top exponent.
    Soft Nan()
    {
        const std::uint64_t payload = in_.Bits() >> in_.Uniform(0, 63);
        const std::uint64_t top = in_.Uniform(0, 3) == 0 ? 0 : kInt | (in_.Bits() & Soft::kQuietBit);
        return Soft::FromBits((in_.Bits() & 1) ? 0xFFFF : 0x7FFF, (top | payload | 1) & (top | ~kInt));
    }

    // A value near a, or near its negative: the same exponent, or one apart, and some of the low bits changed.
    Soft Beside(Soft a)
    {
        const int field = a.SignExponent() & 0x7FFF;
        const int step = in_.Uniform(-1, 1);
        const int near = field + step < 0 || field + step > 0x7FFE ? field : field + step;
        const std::uint64_t change = in_.Bits() >> in_.Uniform(1, 64 - 1);
        std::uint64_t significand = a.Significand() ^ change;
        if (near != 0) significand |= kInt;
        else if (field != 0) significand >>= 1;
        const std::uint16_t sign = (in_.Bits() & 1) ? 0x8000 : 0;
        return Soft::FromBits(static_cast<std::uint16_t>(((a.SignExponent() & 0x8000) ^ sign) | near), significand);
    }

    // A finite value of few or many bits at any exponent, subnormals included, or a pseudo-denormal.
    Soft Finite()
    {
        if (in_.Uniform(0, 15) == 0) return Soft::FromBits((in_.Bits() & 1) ? 0x8000 : 0, kInt | in_.Bits());
        return in_.Uniform(0, 1) ? in_.Any() : in_.Near(0, 70);
    }

    // A square root close to the half between two results: the radicand is w^2 + w - c, whose root lies
    // about (c + 1/4) / 2w below w + 1/2, for a small even c and the 64-bit w that makes the radicand's bits
    // below its significand zero.
    Soft NearHalfRoot()
    {
        const bool odd = in_.Uniform(0, 1) != 0;  // the significand holds the radicand's top 65 bits, not 64
        const int dropped = odd ? 63 : 64;
        for (;;) {
            const int spread = in_.Uniform(0, 1) ? 3 : 1 << 24;
            const std::int64_t c = 2 * static_cast<std::int64_t>(in_.Uniform(-spread, spread));
            // w solves w^2 + w - c = 0 modulo 2^dropped bit by bit upwards (the derivative 2w + 1 is odd).
            std::uint64_t w = in_.Bits() & 1;
            for (int k = 1; k < dropped; ++k) {
                if (((w * w + w - static_cast<std::uint64_t>(c)) >> k) & 1) w += std::uint64_t{1} << k;
            }
            if (odd) w |= kInt;
            const Wide radicand = static_cast<Wide>(w) * w + w - static_cast<Wide>(c);
            const std::uint64_t significand = static_cast<std::uint64_t>(radicand >> dropped);
            if (!(significand & kInt) || (radicand & ((static_cast<Wide>(1) << dropped) - 1)) != 0) continue;
            // The power of two the significand stands for, significand * 2^(field - bias - 63), even when 64
            // bits were dropped, odd when 63 were.
            int field = in_.Uniform(1, 0x7FFD);
            if (((field - Soft::kBias - 63) & 1) != (odd ? 1 : 0)) ++field;
            return Soft::FromBits(static_cast<std::uint16_t>(field), significand);
        }
    }

    // An exact square m^2 at an even power of two, or a neighbour of it.
    Soft NearSquare()
    {
        const std::uint64_t m = (in_.Bits() >> 32) | (std::uint64_t{1} << 31);
        const std::uint64_t square = m * m + static_cast<std::uint64_t>(in_.Uniform(-1, 1));
        const int shift = std::countl_zero(square);
        int field = in_.Uniform(2, 0x7FFD) & ~1;
        return Soft::FromBits(static_cast<std::uint16_t>(field - (shift & 1)), square << shift);
    }

    std::pair<Soft, Soft> Pair(Op op)
    {
        const int kind = in_.Uniform(0, 7);
        if (kind == 0) return {Raw(), Raw()};
        if (kind == 1) return {Nan(), in_.Uniform(0, 1) ? Nan() : Finite()};
        switch (op) {
        case Op::Add:
        case Op::Sub: {
            const Soft a = Finite();
            return {a, Beside(a)};
        }
        case Op::Mul:
        case Op::Div: {
            // b and c, then the product and quotient of them: a result near b or c again.
            const Soft b = Finite(), c = Finite();
            const Soft a = kind < 5 ? b * c : b / c;
            if (!IsFinite(a)) return {b, c};
            return {a, in_.Uniform(0, 1) ? b : c};
        }
        case Op::Sqrt:
            if (kind < 4) return {NearHalfRoot(), {}};
            if (kind < 6) return {NearSquare(), {}};
            return {Finite(), {}};
        case Op::ToDouble: return {kind < 4 ? Finite() : Beside(Soft(in_.AnyDouble())), {}};
        case Op::FromDouble: return {{}, Soft::FromBits(0, in_.Bits())};
        }
        return {};
    }

private:
    Operands in_;
};

TEST(SoftExtendedAgainstX87, MillionsOfEdgeOperations)
{
    const long kPerOperation = PerOperation(400'000);
    Comparison comparison;
    Edges edges(20261216);
    for (Op op : kOps) {
        for (long i = 0; i < kPerOperation; ++i) {
            const auto [a, b] = edges.Pair(op);
            comparison.Check(op, a, b);
        }
    }
    EXPECT_EQ(comparison.failures(), 0) << "of " << comparison.count();
}

// Operands on the edges of the inline cases, each way of rounding: alignment shifts from 0 to 70 (the cancellations
// of 0 and 1, the words' edge at 64, the 66 places where the aligning stops), carries out of the top, products,
// quotients and roots at either end of the normal range and around the significands' edges (roots and quotients
// just below 2^64), roundings to double at either end of the doubles and conversions from each kind of double.
TEST(SoftExtendedAgainstX87, InlineCasesAtTheirEdges)
{
    constexpr int kBias = Soft::kBias;
    Comparison comparison;
    Operands in(20261217);
    std::vector<std::uint64_t> sigs = {kInt, kInt | 1, kInt | 2, ~std::uint64_t{0}, ~std::uint64_t{0} - 1,
                                       kInt | (std::uint64_t{1} << 62), 0xC000000000000001, 0xAAAAAAAAAAAAAAAB,
                                       kInt | 0x400, kInt | 0x3FF, kInt | 0x401, kInt | 0x7FF, ~std::uint64_t{0} << 11};
    for (int i = 0; i < 6; ++i) sigs.push_back(in.Significand());
    const auto value = [](int field, std::uint64_t significand, bool negative) {
        return Soft::FromBits(static_cast<std::uint16_t>(field | (negative ? 0x8000 : 0)), significand);
    };
    for (const std::uint64_t x : sigs) {
        for (const std::uint64_t y : sigs) {
            for (const bool negative : {false, true}) {
                for (int shift = 0; shift <= 70; ++shift) {
                    for (const int top : {kBias, 0x7FFE, 1 + shift}) {
                        comparison.Check(Op::Add, value(top, x, false), value(top - shift, y, negative));
                        comparison.Check(Op::Sub, value(top - shift, y, negative), value(top, x, false));
                    }
                }
                // Products and quotients whose exponent field lands from -2 to 2 and from 0x7FFC to 0x8000.
                for (const int target : {-2, -1, 0, 1, 2, 0x7FFC, 0x7FFD, 0x7FFE, 0x7FFF, 0x8000}) {
                    const int a = kBias + (target - kBias) / 2;
                    comparison.Check(Op::Mul, value(a, x, negative), value(target - a + kBias, y, false));
                    comparison.Check(Op::Div, value(a, x, negative), value(a - target + kBias, y, false));
                }
                comparison.Check(Op::Div, value(kBias, x, negative), value(kBias, y, false));
            }
            comparison.Check(Op::Mul, value(kBias, x, false), value(kBias, y, true));
        }
        for (const int field : {1, 2, 3, kBias - 1, kBias, 0x7FFD, 0x7FFE})
            comparison.Check(Op::Sqrt, value(field, x, false), {});
        for (const int field : {kBias - 1023, kBias - 1022, kBias - 1021, kBias + 1022, kBias + 1023, kBias + 1024}) {
            for (const bool negative : {false, true}) comparison.Check(Op::ToDouble, value(field, x, negative), {});
        }
        // Doubles of each exponent field's edge, with x's bits as their fraction.
        for (const std::uint64_t field : {0, 1, 2, 0x7FD, 0x7FE, 0x7FF}) {
            for (const std::uint64_t fraction : {x >> 12, std::uint64_t{0}})
                comparison.Check(Op::FromDouble, {},
                                 Soft::FromBits(0, (field << 52) | fraction | (x & (std::uint64_t{1} << 63))));
        }
    }
    EXPECT_EQ(comparison.failures(), 0) << "of " << comparison.count();
}

TEST(SoftExtendedAgainstX87, ComparisonsAgree)
{
    Operands in(7);
    std::vector<Soft> values = SpecialOperands();
    for (int i = 0; i < 200; ++i) values.push_back(in.Any());
    for (int i = 0; i < 20; ++i) values.push_back(Soft(in.AnyDouble()));
    int failures = 0;
    for (const Soft a : values) {
        for (const Soft b : values) {
            const volatile long double x = Hard(a), y = Hard(b);
            const bool hard[] = {x == y, x != y, x < y, x <= y, x > y, x >= y};
            const bool soft[] = {a == b, a != b, a < b, a <= b, a > b, a >= b};
            if (!std::equal(std::begin(hard), std::end(hard), std::begin(soft)) && ++failures <= 20)
                ADD_FAILURE() << "comparing " << Hex(a) << " and " << Hex(b);
        }
    }
    EXPECT_EQ(failures, 0);
}

#endif  // ZORVANTA_HAVE_X87

}  // namespace
}  // namespace zorvanta
