// The formulas of one step of command 1's walk, each giving the double its value is stored in. Every one of them
// takes doubles and gives a double, so each can be evaluated on its own two ways:
//   - exactly, in the arithmetic R (the extended type, plain or checked), as the command defines it;
//   - in doubles (...InDoubles): in double-word arithmetic, with a bound on how far the extended value can lie from
//     the double-word one. When no double's rounding boundary lies within that bound, the stored double is known
//     (RoundsToHigh); otherwise nothing is given and the caller evaluates the formula exactly. Every operand must be
//     InRange, where the bounds hold; every double given is InRange again. Nothing given is ever a fault: zeros,
//     infinities and overflows all go the exact way.
// The machine's doubles are far faster than the extended format in software, and decide nearly every step.
//
// The bounds: with u = 2^-64, each operation in the extended format is within u of its exact result, relatively;
// the double-word value within 2^-100 of the formula's exact value, which the factors below leave room for (and for
// the rounding of the bound itself).
#pragma once

#include <cmath>
#include <cstdint>

#include "arithmetic/double_word.h"
#include "arithmetic/fpu.h"

namespace zorvanta::walk {

// r = sqrt((x^2 + y^2) + z^2): the position's distance from the eye.
template <typename R>
double Distance(double x, double y, double z)
{
    return Store(Sqrt((R(x) * x + R(y) * y) + R(z) * z));
}

// r / (L + r): the step's weight, with L + r in the extended format.
template <typename R>
double Weight(double r, double L)
{
    const R lPlusR = R(L) + r;
    return Store(R(r) / lPlusR);
}

// w / (Nstep * y): the weight over the steps and the position's depth.
template <typename R>
double Spread(double w, std::int32_t nstep, double y)
{
    return Store(R(w) / (R(nstep) * y));
}

// (d - (c * dy) / y) * w + previous: P (d = dx, c = x) or Q (d = dz, c = z) after the step.
template <typename R>
double Advance(double d, double c, double dy, double y, double w, double previous)
{
    return Store((R(d) - (R(c) * dy) / y) * w + previous);
}

// c + h: the position moves by repeated addition, never as start + step * h.
template <typename R>
double Move(double c, double h)
{
    return Store(R(c) + h);
}

// Operands the bounds hold for: 0, or from 2^-200 to 2^200 in magnitude (no product or quotient of two of them
// then leaves the normal doubles, nor the rounding error of one). Every double that RoundsToHigh decides is one.
[[gnu::always_inline]] inline bool InRange(double v)
{
    const double magnitude = std::fabs(v);
    return magnitude == 0.0 || (magnitude >= kLeastDecided && magnitude <= kGreatestDecided);
}

inline constexpr double kU = 0x1p-64;

// Each of the following gives false, and leaves `out` alone, where the doubles cannot decide.

// x.hi into out where the extended value, within `bound` of x, rounds to it.
template <Product P>
[[gnu::always_inline]] inline bool Decided(DoubleWord<P> x, double bound, double& out)
{
    if (!RoundsToHigh(x, bound)) return false;
    out = x.hi;
    return true;
}

// The extended sum of squares is within 3u of the exact one (three roundings, all terms positive), its root
// within 1.5u of the exact root, and that root is rounded once more: 2.5u. In doubles, the squares and their sum
// are exact but for the low parts' own sum (below 3 * 2^-53 of it, rounded four times), which the root takes as is.
template <Product P = kMachineProduct>
[[gnu::always_inline]] inline bool DistanceInDoubles(double x, double y, double z, double& out)
{
    const DoubleWord<P> xx = TwoProduct<P>(x, x), yy = TwoProduct<P>(y, y), zz = TwoProduct<P>(z, z);
    const DoubleWord<P> s1 = TwoSum<P>(xx.hi, yy.hi);
    const DoubleWord<P> s2 = TwoSum<P>(s1.hi, zz.hi);
    const DoubleWord<P> v = Sqrt(DoubleWord<P>{s2.hi, ((xx.lo + yy.lo) + zz.lo) + (s1.lo + s2.lo)});
    return Decided(v, 2.6 * kU * std::fabs(v.hi), out);
}

// L + r exact as a double word; the extended one within u of it, and the quotient rounded once more: 2u.
template <Product P = kMachineProduct>
[[gnu::always_inline]] inline bool WeightInDoubles(double r, double L, double& out)
{
    const DoubleWord<P> v = Divide(r, TwoSum<P>(L, r));
    return Decided(v, 2.1 * kU * std::fabs(v.hi), out);
}

// As for the weight: Nstep * y exact as a double word, two roundings in the extended format.
template <Product P = kMachineProduct>
[[gnu::always_inline]] inline bool SpreadInDoubles(double w, std::int32_t nstep, double y, double& out)
{
    const DoubleWord<P> v = Divide(w, TwoProduct<P>(static_cast<double>(nstep), y));
    return Decided(v, 2.1 * kU * std::fabs(v.hi), out);
}

// The errors add up through the operations: the quotient t2 = (c * dy) / y is within 2u of the exact one; the
// difference t3 = d - t2 takes that error and its own rounding (u |t3|); the product t4 = t3 * w takes |w| times
// that and its own (u |t4|); the sum t5 = t4 + previous its own (u |t5|) on top. The difference may cancel, so the
// bound is on the absolute error, from the magnitudes of each value on the way.
//
// In doubles, t2 is c times dy / y (which P and Q share), and t2, t3 and t4 are each a high part, exact in its
// operation, and a low part left as it comes (not below half the high part's last unit: where t3 cancels, its
// value may lie in its low part alone, so the magnitudes count both). Each low part is rounded twice at most, each
// time by a part in 2^53 of something below 2^-50 of the terms in the bound: far inside its margin.
//
// The change t4 does not depend on the previous value, so a walk can work out the changes of many steps side by
// side, and only then add them up (AdvanceBy).
template <Product P>
struct Change {
    DoubleWord<P> t4;  // its low part not normalized
    double bound;      // for t4's error, before the sum's own rounding, in units of u
};

template <Product P = kMachineProduct>
[[gnu::always_inline]] inline Change<P> ChangeInDoubles(double d, double c, double dy, double y, double w)
{
    const DoubleWord<P> g = Divide<P>(dy, y);
    const DoubleWord<P> t2 = TwoProduct<P>(g.hi, c);
    const double t2Low = t2.lo + g.lo * c;
    const DoubleWord<P> t3 = TwoSum<P>(d, -t2.hi);
    const double t3Low = t3.lo - t2Low;
    const DoubleWord<P> t4 = TwoProduct<P>(t3.hi, w);
    const double t4Low = t4.lo + t3Low * w;
    const double aw = std::fabs(w);
    const double t3Size = std::fabs(t3.hi) + std::fabs(t3Low), t4Size = std::fabs(t4.hi) + std::fabs(t4Low);
    return {{t4.hi, t4Low}, 2.1 * aw * std::fabs(t2.hi) + 1.1 * (aw * t3Size + t4Size)};
}

template <Product P = kMachineProduct>
[[gnu::always_inline]] inline bool AdvanceBy(const Change<P>& change, double previous, double& out)
{
    // The sum of three doubles, exact but for the low parts' sum, and not normalized: the test tells whether its
    // high part is the double, and a walk's next step waits for nothing else.
    const DoubleWord<P> s = TwoSum<P>(change.t4.hi, previous);
    const DoubleWord<P> t5{s.hi, s.lo + change.t4.lo};
    return Decided(t5, kU * (change.bound + 1.1 * std::fabs(t5.hi)), out);
}

template <Product P = kMachineProduct>
[[gnu::always_inline]] inline bool AdvanceInDoubles(double d, double c, double dy, double y, double w,
                                                    double previous, double& out)
{
    return AdvanceBy(ChangeInDoubles<P>(d, c, dy, y, w), previous, out);
}

// c + h exact as a double word; the extended sum within u of it.
template <Product P = kMachineProduct>
[[gnu::always_inline]] inline bool MoveInDoubles(double c, double h, double& out)
{
    const DoubleWord<P> v = TwoSum<P>(c, h);
    return Decided(v, 1.1 * kU * std::fabs(v.hi), out);
}

}  // namespace zorvanta::walk
