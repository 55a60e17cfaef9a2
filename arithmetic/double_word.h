// Double-word arithmetic: a value carried as the unevaluated sum of two doubles, hi + lo, with hi the double
// nearest to it. It carries about 106 bits, enough to tell, for most formulas, which double the formula's value in
// the extended format rounds to, on the machine's own doubles rather than on the extended format in software.
//
// Each operation has a known bound on its error, provided nothing overflows and nothing falls below the normal
// doubles; callers keep their operands well inside that range. The exact sum and product are the classic ones
// (Knuth's and Dekker's); the rest are the usual double-word algorithms, with bounds near 2^-102 relative, far
// below the 2^-64 of the extended format they are used to tell about. They depend on every operation being rounded
// once, to nearest: the build forbids contracting a product and a sum into one fused operation.
#pragma once

#include <cmath>
#include <cstdint>

#include "arithmetic/bit_cast.h"

namespace zorvanta {

// How a product is made exact: with a fused multiply-add, where the machine has one, or split into halves of 26
// bits (Dekker's product), where it has none (WebAssembly, x86-64 before 2013). Both give the same bits; the
// arithmetic below carries the choice in its type, so that a program can hold both (see TwoProduct).
enum class Product { Split, Fused };

#if defined(__FP_FAST_FMA)
inline constexpr Product kMachineProduct = Product::Fused;
#else
inline constexpr Product kMachineProduct = Product::Split;
#endif

template <Product P = kMachineProduct>
struct DoubleWord {
    double hi = 0.0;
    double lo = 0.0;
};

// a + b exactly, for any two doubles whose sum does not overflow.
template <Product P = kMachineProduct>
[[gnu::always_inline]] inline DoubleWord<P> TwoSum(double a, double b)
{
    const double s = a + b;
    const double bPart = s - a;
    return {s, (a - (s - bPart)) + (b - bPart)};
}

// a + b exactly, where |a| >= |b| or a is 0.
template <Product P>
[[gnu::always_inline]] inline DoubleWord<P> FastTwoSum(double a, double b)
{
    const double s = a + b;
    return {s, b - (s - a)};
}

// a * b exactly, for a product of normal doubles well inside the range (its rounding error must be a normal double
// too). Fused: std::fma, one instruction in code built for a machine that has it (elsewhere a call, exact and slow).
template <Product P = kMachineProduct>
[[gnu::always_inline]] inline DoubleWord<P> TwoProduct(double a, double b)
{
    const double p = a * b;
    if constexpr (P == Product::Fused) {
        return {p, std::fma(a, b, -p)};
    } else {
        constexpr double kSplit = 134217729.0;  // 2^27 + 1
        const double ta = kSplit * a, tb = kSplit * b;
        const double aHigh = ta - (ta - a), bHigh = tb - (tb - b);
        const double aLow = a - aHigh, bLow = b - bHigh;
        return {p, ((aHigh * bHigh - p) + aHigh * bLow + aLow * bHigh) + aLow * bLow};
    }
}

// a / b: relative error at most 2^-104 (the remainder a - th b is exact; its quotient rounded once).
template <Product P>
[[gnu::always_inline]] inline DoubleWord<P> Divide(double a, double b)
{
    const double th = a / b;
    const DoubleWord<P> pi = TwoProduct<P>(th, b);
    return FastTwoSum<P>(th, ((a - pi.hi) - pi.lo) / b);
}

// a / b for a double word b: relative error below 2^-102. The remainder a - th b.hi - th b.lo is exact but for
// three roundings, each of a part in 2^53 of something below 2^-51 |a|; dividing it by b.hi rather than b is off by
// a part in 2^53 of the small quotient.
template <Product P>
[[gnu::always_inline]] inline DoubleWord<P> Divide(double a, DoubleWord<P> b)
{
    const double th = a / b.hi;
    const DoubleWord<P> pi = TwoProduct<P>(th, b.hi);
    return FastTwoSum<P>(th, (((a - pi.hi) - pi.lo) - th * b.lo) / b.hi);
}

// The square root of a positive x whose |x.lo| is below 2^-50 x.hi: one Newton step from the root of x.hi, with
// the exact remainder x.hi - q^2; relative error below 2^-102.
template <Product P>
[[gnu::always_inline]] inline DoubleWord<P> Sqrt(DoubleWord<P> x)
{
    const double q = std::sqrt(x.hi);
    const DoubleWord<P> square = TwoProduct<P>(q, q);
    return FastTwoSum<P>(q, (((x.hi - square.hi) - square.lo) + x.lo) / (2.0 * q));
}

// The doubles RoundsToHigh decides on: from 2^-200 to 2^200 in magnitude, far from the doubles' ends. Products and
// quotients of two of them, and their rounding errors, are normal doubles again; a value that fell below the normal
// doubles on the way would have lost more than its relative bound.
inline constexpr double kLeastDecided = 0x1p-200;
inline constexpr double kGreatestDecided = 0x1p200;

// Whether every number within `bound` of x rounds to the double x.hi (to nearest, ties to even), x.hi being from
// kLeastDecided to kGreatestDecided in magnitude; x need not be normalized (a low part too large fails the test). False for anything else, a NaN or an infinity among them: the
// caller then rounds the exact way. The numbers within the bound lie within t = |x.lo| + bound of x.hi; rounding is
// monotonic, so they all round to x.hi when x.hi + t and x.hi - t do, which the doubles' own rounding tells, ties
// and the closer doubles below a power of two included. The bound must carry a little room: t is rounded, at
// worst down by a part in 2^53 of itself, which a bound of a few parts in 2^64 of x.hi with a 1% margin covers.
template <Product P>
[[gnu::always_inline]] inline bool RoundsToHigh(DoubleWord<P> x, double bound)
{
    const double magnitude = std::fabs(x.hi);
    const double t = std::fabs(x.lo) + bound;
    return magnitude >= kLeastDecided && magnitude <= kGreatestDecided && magnitude + t == magnitude &&
           magnitude - t == magnitude;
}

}  // namespace zorvanta
