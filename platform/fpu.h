// Floating-point arithmetic with the fault behaviour of the program: a division by zero, an invalid
// operation and an overflow end the run with their message; underflow and inexact results pass silently.
//
// Every operation of a formula goes through Checked<T>, which tests its operands and its result, so the
// first operation that faults decides the message. Ext carries the 64-bit significand of the x87 extended
// format; Store rounds a formula's result to the double it is stored in, which can overflow on its own.
#pragma once

#include <cmath>
#include <limits>

#include "platform/run_error.h"

static_assert(std::numeric_limits<long double>::digits == 64,
              "Zorvanta needs a long double with a 64-bit significand (x86-64 with GCC)");

namespace zorvanta {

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

template <typename T>
struct Checked {
    T v;

    constexpr Checked(T value) : v(value) {}  // NOLINT: implicit by design, operands mix freely

    friend Checked operator+(Checked a, Checked b) { return finite(a.v + b.v, a, b); }
    friend Checked operator-(Checked a, Checked b) { return finite(a.v - b.v, a, b); }
    friend Checked operator*(Checked a, Checked b) { return finite(a.v * b.v, a, b); }
    friend Checked operator/(Checked a, Checked b)
    {
        if (b.v == 0) RaiseFault(a.v == 0 || std::isnan(a.v) ? FpFault::InvalidOperation : FpFault::DivisionByZero);
        return finite(a.v / b.v, a, b);
    }
    friend Checked operator-(Checked a) { return Checked(-a.v); }

private:
    // A result that is infinite or not a number although its operands were neither.
    static Checked finite(T result, Checked a, Checked b)
    {
        if (!std::isfinite(result) && std::isfinite(a.v) && std::isfinite(b.v))
            RaiseFault(std::isnan(result) ? FpFault::InvalidOperation : FpFault::Overflow);
        return Checked(result);
    }
};

using Ext = Checked<long double>;
using Dbl = Checked<double>;

inline Ext Sqrt(Ext a)
{
    if (a.v < 0) RaiseFault(FpFault::InvalidOperation);
    return Ext(std::sqrt(a.v));
}

// Rounds a formula's result to the double it is stored in.
inline double Store(Ext a)
{
    const double d = static_cast<double>(a.v);
    if (std::isinf(d) && std::isfinite(a.v)) RaiseFault(FpFault::Overflow);
    return d;
}
inline double Store(Dbl a) { return a.v; }

}  // namespace zorvanta
