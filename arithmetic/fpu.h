// Floating-point arithmetic with the fault behaviour of the program: a division by zero, an invalid
// operation and an overflow end the run with their message; underflow and inexact results pass silently.
//
// The commands are evaluated twice over only when they fault. First in the plain extended type with the
// status flags of the floating-point unit cleared; when that raised division by zero, invalid operation or
// overflow, once more through Checked<T>, which tests the operands and the result of every operation, so
// that the first operation that faults decides the message. For finite operands the unit raises exactly
// these three flags where Checked<T> faults, so both ways agree on whether a formula faults, and where it
// does not they compute the same bits.
//
// Extended carries the 64-bit significand of the x87 extended format: the hardware's long double where it
// has one, else (or when the build sets ZORVANTA_SOFT_EXTENDED) SoftExtended, the same arithmetic in
// software with flags of its own. Store rounds a formula's result to the double it is stored in, which can
// overflow on its own.
#pragma once

#include <cfenv>
#include <cmath>
#include <limits>
#include <type_traits>

#include "arithmetic/run_error.h"

#if ZORVANTA_SOFT_EXTENDED
#include "arithmetic/soft_extended.h"
#else
static_assert(std::numeric_limits<long double>::digits == 64,
              "this long double lacks a 64-bit significand: configure with ZORVANTA_SOFT_EXTENDED=ON");
#endif

namespace zorvanta {

#if ZORVANTA_SOFT_EXTENDED
using Extended = SoftExtended;
#else
using Extended = long double;
#endif

enum class FpFault { DivisionByZero, InvalidOperation, Overflow };

inline const char* FaultText(FpFault fault)
{
    switch (fault) {
    case FpFault::DivisionByZero: return "Floating point division by zero";
    case FpFault::InvalidOperation: return "Invalid floating point operation";
    case FpFault::Overflow: return "Floating point overflow";
    }
    return "";
}

[[noreturn]] inline void RaiseFault(FpFault fault) { throw RunError(FaultText(fault)); }

// The plain types: the operations of the floating-point unit, nothing tested.
inline bool IsFinite(long double v) { return std::isfinite(v); }
inline bool IsNan(long double v) { return std::isnan(v); }
inline bool IsFinite(double v) { return std::isfinite(v); }
inline bool IsNan(double v) { return std::isnan(v); }
inline long double Sqrt(long double v) { return std::sqrt(v); }
inline double Store(long double v) { return static_cast<double>(v); }
#if ZORVANTA_SOFT_EXTENDED
// IsFinite, IsNan and Sqrt of SoftExtended come with it.
inline double Store(SoftExtended v) { return v.ToDouble(); }
#endif

#if !ZORVANTA_SOFT_EXTENDED
// The three flags that are faults (WebAssembly has no such flags, nor their names: only the hardware's use them).
inline constexpr int kFaultFlags = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;
#endif

// Clears the fault flags of the floating-point unit. What is computed after this call is computed after it:
// the barrier keeps the compiler from starting on values it loads from memory before the flags are clear.
inline void ClearFaultFlags()
{
#if ZORVANTA_SOFT_EXTENDED
    // The extended arithmetic keeps its own flags, and the formulas do all their arithmetic in it.
    ClearSoftFaults();
#elif defined(__x86_64__)
    // The extended arithmetic runs on the x87 unit, the double arithmetic on SSE: clear the flags of both
    // directly (feclearexcept saves and reloads the whole x87 environment, several times slower).
    unsigned int mxcsr;
    asm volatile("fnclex\n\tstmxcsr %0" : "=m"(mxcsr));
    mxcsr &= ~0x3Fu;
    asm volatile("ldmxcsr %0" : : "m"(mxcsr) : "memory");
#else
    std::feclearexcept(kFaultFlags);
    asm volatile("" ::: "memory");
#endif
}

// Whether an operation since ClearFaultFlags raised a fault flag. Hand it every result the test is to cover:
// each is first made to exist in memory, so the compiler cannot move its computation past the test.
template <typename T>
inline void KeepInMemory(const T& value)
{
    asm volatile("" : : "m"(value) : "memory");
}
template <typename... Results>
inline bool FaultFlagsRaised(const Results&... results)
{
    (KeepInMemory(results), ...);
#if ZORVANTA_SOFT_EXTENDED
    return SoftFaults() != 0;
#else
    return std::fetestexcept(kFaultFlags) != 0;
#endif
}

template <typename T>
struct Checked {
    T v;

    constexpr Checked(T value) : v(value) {}  // NOLINT: implicit by design, operands mix freely
    // From a plain number of another type, exactly (a double into the extended format, say).
    template <typename U>
        requires std::is_arithmetic_v<U> && (!std::is_same_v<U, T>)
    constexpr Checked(U value) : v(value) {}  // NOLINT: as above

    friend Checked operator+(Checked a, Checked b) { return finite(a.v + b.v, a, b); }
    friend Checked operator-(Checked a, Checked b) { return finite(a.v - b.v, a, b); }
    friend Checked operator*(Checked a, Checked b) { return finite(a.v * b.v, a, b); }
    friend Checked operator/(Checked a, Checked b)
    {
        if (b.v == 0) RaiseFault(a.v == 0 || IsNan(a.v) ? FpFault::InvalidOperation : FpFault::DivisionByZero);
        return finite(a.v / b.v, a, b);
    }
    friend Checked operator-(Checked a) { return Checked(-a.v); }

private:
    // A result that is infinite or not a number although its operands were neither.
    static Checked finite(T result, Checked a, Checked b)
    {
        if (!IsFinite(result) && IsFinite(a.v) && IsFinite(b.v))
            RaiseFault(IsNan(result) ? FpFault::InvalidOperation : FpFault::Overflow);
        return Checked(result);
    }
};

using Ext = Checked<Extended>;
using Dbl = Checked<double>;

inline Ext Sqrt(Ext a)
{
    if (a.v < 0) RaiseFault(FpFault::InvalidOperation);
    return Ext(Sqrt(a.v));
}

// Rounds a formula's result to the double it is stored in.
inline double Store(Ext a)
{
    const double d = Store(a.v);
    if (!IsFinite(d) && IsFinite(a.v)) RaiseFault(FpFault::Overflow);
    return d;
}
inline double Store(Dbl a) { return a.v; }

}  // namespace zorvanta
