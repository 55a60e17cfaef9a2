// The x87 extended format carried in software, for machines whose long double is something else (AArch64,
// Apple silicon; GCC or Clang, for unsigned __int128). A SoftExtended holds the same bits as an x87 long double
// (a 64-bit significand with an explicit integer bit, a 15-bit biased exponent and a sign) and its arithmetic
// gives the same bits as the hardware: round to nearest with ties to even, the extended exponent range,
// subnormals rounded once.
//
// Like the hardware, operations set sticky flags instead of trapping: division by zero, invalid operation and
// overflow, each exactly when the x87 unit would raise it for the same operation. Underflow and inexact
// results pass silently, as the program ignores them. The flags belong to the thread.
//
// Not-a-number results follow the x87 rules too: an invalid operation gives the default NaN (negative, quiet,
// significand 0xC000000000000000), a NaN operand passes through, quieted. Only the encodings the unit itself
// produces are supported; the obsolete ones (unnormals, pseudo-NaNs and pseudo-infinities, which the unit
// rejects as invalid operands) count as NaN.
#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "arithmetic/bit_cast.h"

namespace zorvanta {

// The sticky flags of the software arithmetic, in the bits below.
enum SoftFault : unsigned {
    kSoftInvalid = 1u << 0,
    kSoftDivisionByZero = 1u << 1,
    kSoftOverflow = 1u << 2,
};

void ClearSoftFaults();
unsigned SoftFaults();
void RaiseSoftFaults(unsigned faults);

class SoftExtended;

// The four operations in two parts: the common case, normal operands with a normal result, inline on the bits
// (below the class); every other case out of line (soft_extended.cpp), on the bits as well.
namespace soft_extended_detail {
[[gnu::always_inline]] inline bool AddNormal(SoftExtended a, SoftExtended b, bool subtract, SoftExtended& result);
[[gnu::always_inline]] inline bool MultiplyNormal(SoftExtended a, SoftExtended b, SoftExtended& result);
[[gnu::always_inline]] inline bool DivideNormal(SoftExtended a, SoftExtended b, SoftExtended& result);
SoftExtended AddSlow(SoftExtended a, SoftExtended b);
SoftExtended SubtractSlow(SoftExtended a, SoftExtended b);
SoftExtended MultiplySlow(SoftExtended a, SoftExtended b);
SoftExtended DivideSlow(SoftExtended a, SoftExtended b);
}  // namespace soft_extended_detail

class SoftExtended {
public:
    static constexpr int kBias = 16383;
    static constexpr std::uint16_t kMaxBiased = 0x7FFF;
    static constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
    static constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

    constexpr SoftExtended() = default;  // +0

    // Exact, as the unit loads a double; a signalling NaN raises the invalid flag and loads quieted.
    SoftExtended(double value)  // NOLINT: implicit, as for long double
    {
        const std::uint64_t bits = BitCast<std::uint64_t>(value);
        const std::uint16_t sign = (bits >> 63) ? 0x8000 : 0;
        const int field = static_cast<int>((bits >> 52) & 0x7FF);
        const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
        if (field != 0 && field != 0x7FF) {
            significand_ = kIntegerBit | (fraction << 11);
            signExponent_ = static_cast<std::uint16_t>(sign | (field - 1023 + kBias));
        } else if (field == 0) {
            signExponent_ = sign;
            if (fraction != 0) {
                // A subnormal double is a normal extended value: fraction times 2^-1074.
                const int shift = std::countl_zero(fraction);
                significand_ = fraction << shift;
                signExponent_ |= static_cast<std::uint16_t>(kBias + 63 - 1074 - shift);
            }
        } else {
            if (fraction != 0 && !(fraction & (std::uint64_t{1} << 51))) RaiseSoftFaults(kSoftInvalid);
            significand_ = kIntegerBit | (fraction << 11) | (fraction != 0 ? kQuietBit : 0);
            signExponent_ = sign | kMaxBiased;
        }
    }

    // Exact for every integer up to 64 bits.
    template <std::integral I>
    constexpr SoftExtended(I value)  // NOLINT: implicit, as for long double
    {
        if (value == 0) return;
        std::uint64_t magnitude;
        if constexpr (std::is_signed_v<I>) {
            magnitude = value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                  : static_cast<std::uint64_t>(value);
            if (value < 0) signExponent_ = 0x8000;
        } else {
            magnitude = value;
        }
        const int shift = std::countl_zero(magnitude);
        significand_ = magnitude << shift;
        signExponent_ |= static_cast<std::uint16_t>(kBias + 63 - shift);
    }

    // The value with these fields of the x87 encoding.
    static constexpr SoftExtended FromBits(std::uint16_t signExponent, std::uint64_t significand)
    {
        SoftExtended x;
        x.signExponent_ = signExponent;
        x.significand_ = significand;
        return x;
    }
    constexpr std::uint16_t SignExponent() const { return signExponent_; }
    constexpr std::uint64_t Significand() const { return significand_; }

    // Rounds to the nearest double, ties to even, subnormal doubles rounded once. A finite value beyond the
    // doubles becomes an infinity and raises the overflow flag; a signalling NaN raises the invalid flag.
    double ToDouble() const;
    explicit operator double() const { return ToDouble(); }

    [[gnu::always_inline]] friend SoftExtended operator+(SoftExtended a, SoftExtended b)
    {
        SoftExtended sum;
        if (soft_extended_detail::AddNormal(a, b, false, sum)) return sum;
        return soft_extended_detail::AddSlow(a, b);
    }
    [[gnu::always_inline]] friend SoftExtended operator-(SoftExtended a, SoftExtended b)
    {
        SoftExtended difference;
        if (soft_extended_detail::AddNormal(a, b, true, difference)) return difference;
        return soft_extended_detail::SubtractSlow(a, b);
    }
    friend SoftExtended operator*(SoftExtended a, SoftExtended b)
    {
        SoftExtended product;
        if (soft_extended_detail::MultiplyNormal(a, b, product)) return product;
        return soft_extended_detail::MultiplySlow(a, b);
    }
    friend SoftExtended operator/(SoftExtended a, SoftExtended b)
    {
        SoftExtended quotient;
        if (soft_extended_detail::DivideNormal(a, b, quotient)) return quotient;
        return soft_extended_detail::DivideSlow(a, b);
    }
    friend constexpr SoftExtended operator-(SoftExtended a)
    {
        a.signExponent_ ^= 0x8000;
        return a;
    }
    SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
    SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
    SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
    SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

    // Comparisons are quiet: a NaN is unordered and unequal to everything, and no flag is raised. The two zeros
    // are equal.
    friend constexpr bool operator==(SoftExtended a, SoftExtended b) { return Compare(a, b) == 0; }
    friend constexpr std::partial_ordering operator<=>(SoftExtended a, SoftExtended b)
    {
        switch (Compare(a, b)) {
        case -1: return std::partial_ordering::less;
        case 0: return std::partial_ordering::equivalent;
        case 1: return std::partial_ordering::greater;
        default: return std::partial_ordering::unordered;
        }
    }

    // Unsupported encodings (a nonzero exponent field without the integer bit) count as NaN.
    friend constexpr bool IsNan(SoftExtended a)
    {
        return a.BiasedExponent() == kMaxBiased ? a.significand_ != kIntegerBit
                                                : a.BiasedExponent() != 0 && (a.significand_ & kIntegerBit) == 0;
    }
    friend constexpr bool IsInf(SoftExtended a)
    {
        return a.BiasedExponent() == kMaxBiased && a.significand_ == kIntegerBit;
    }
    friend constexpr bool IsFinite(SoftExtended a) { return !IsNan(a) && !IsInf(a); }
    friend constexpr bool SignBit(SoftExtended a) { return (a.signExponent_ & 0x8000) != 0; }

private:
    double ToDoubleElsewhere() const;
    constexpr std::uint16_t BiasedExponent() const { return signExponent_ & 0x7FFF; }

    // -1, 0, 1 for less, equal, greater; 2 when unordered.
    static constexpr int Compare(SoftExtended a, SoftExtended b)
    {
        if (IsNan(a) || IsNan(b)) return 2;
        const bool aZero = a.significand_ == 0, bZero = b.significand_ == 0;
        if (aZero && bZero) return 0;
        const bool aNeg = SignBit(a), bNeg = SignBit(b);
        if (aNeg != bNeg) return aNeg ? -1 : 1;
        // Same sign: order the magnitudes by exponent, then significand (a subnormal's exponent field is 0).
        int magnitude = 0;
        if (a.BiasedExponent() != b.BiasedExponent()) magnitude = a.BiasedExponent() < b.BiasedExponent() ? -1 : 1;
        else if (a.significand_ != b.significand_) magnitude = a.significand_ < b.significand_ ? -1 : 1;
        return aNeg ? -magnitude : magnitude;
    }

    std::uint64_t significand_ = 0;
    std::uint16_t signExponent_ = 0;
};

// The common case on the bits directly: normal operands and a normal result, rounded to nearest with ties to
// even. Anything else (zeros, subnormals, infinities, NaNs, a result beyond the normal range) goes out of line.
// The tests hold both ways to the hardware.
namespace soft_extended_detail {

inline constexpr std::uint16_t kSign = 0x8000;

__extension__ typedef unsigned __int128 Wide;  // GCC and Clang on 64-bit targets

// The full product of two 64-bit numbers from four products of their 32-bit halves, which every target carries out
// in one instruction each. For targets without a 64 x 64 -> 128 multiply (WebAssembly), where the compiler calls
// its generic 128 x 128 routine instead.
constexpr Wide MultiplyByHalves(std::uint64_t a, std::uint64_t b)
{
    constexpr std::uint64_t kLow = 0xFFFFFFFFu;
    const std::uint64_t low = (a & kLow) * (b & kLow), high = (a >> 32) * (b >> 32);
    const std::uint64_t crossA = (a >> 32) * (b & kLow), crossB = (a & kLow) * (b >> 32);
    // The column of 2^32: below 3 * 2^32, its carry goes into the high half.
    const std::uint64_t middle = (low >> 32) + (crossA & kLow) + (crossB & kLow);
    const std::uint64_t top = high + (crossA >> 32) + (crossB >> 32) + (middle >> 32);
    return (static_cast<Wide>(top) << 64) | ((middle << 32) | (low & kLow));
}

// (high * 2^64 + low) / divisor and its remainder, for high < divisor (the quotient fits in 64 bits), in two steps
// of 64-bit by 32-bit digits (long division on 32-bit digits with a corrected guess of each quotient digit). For
// targets without a 128 / 64 divide (WebAssembly), where the compiler calls its generic 128 / 128 routines.
constexpr std::uint64_t DivideByHalves(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                       std::uint64_t& remainder)
{
    constexpr std::uint64_t kDigit = std::uint64_t{1} << 32;
    // The divisor normalized (its top bit set), the dividend shifted with it.
    const int shift = std::countl_zero(divisor);
    const std::uint64_t v = divisor << shift;
    const std::uint64_t vHigh = v >> 32, vLow = v & (kDigit - 1);
    const std::uint64_t top = shift == 0 ? high : (high << shift) | (low >> (64 - shift));
    const std::uint64_t bottom = low << shift;
    const std::uint64_t bottomHigh = bottom >> 32, bottomLow = bottom & (kDigit - 1);
    // A quotient digit of (u * 2^32 + next) / v, for u < v: guessed from v's high digit, at most 2 too large.
    const auto digit = [&](std::uint64_t u, std::uint64_t next) {
        std::uint64_t q = u / vHigh, rest = u - q * vHigh;
        while (q >= kDigit || q * vLow > ((rest << 32) | next)) {
            --q;
            rest += vHigh;
            if (rest >= kDigit) break;
        }
        return q;
    };
    const std::uint64_t q1 = digit(top, bottomHigh);
    const std::uint64_t middle = (top << 32) + bottomHigh - q1 * v;  // below v: wraps to the true value
    const std::uint64_t q0 = digit(middle, bottomLow);
    remainder = ((middle << 32) + bottomLow - q0 * v) >> shift;
    return (q1 << 32) | q0;
}

// a * b in full, and (high * 2^64 + low) / divisor for high < divisor with its remainder: one divq on x86-64,
// the compiler's 128-bit arithmetic on other targets with the instructions, the halves above where there are none.
#if defined(__wasm__)
constexpr Wide MultiplyWide(std::uint64_t a, std::uint64_t b) { return MultiplyByHalves(a, b); }
constexpr std::uint64_t DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                   std::uint64_t& remainder)
{
    return DivideByHalves(high, low, divisor, remainder);
}
#else
constexpr Wide MultiplyWide(std::uint64_t a, std::uint64_t b) { return static_cast<Wide>(a) * b; }
inline std::uint64_t DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                std::uint64_t& remainder)
{
#if defined(__x86_64__)
    // One divq: the dividend's high half is below the divisor, so the quotient fits in 64 bits.
    std::uint64_t quotient;
    asm("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor) : "cc");
    return quotient;
#else
    const Wide dividend = (static_cast<Wide>(high) << 64) | low;
    remainder = static_cast<std::uint64_t>(dividend % divisor);
    return static_cast<std::uint64_t>(dividend / divisor);
#endif
}
#endif

constexpr bool IsNormal(SoftExtended a)
{
    const unsigned field = a.SignExponent() & 0x7FFFu;
    return field - 1 < SoftExtended::kMaxBiased - 1u && (a.Significand() & SoftExtended::kIntegerBit);
}

// Rounds a significand whose top bit is set, with 64 more bits below it, to 64 bits; field is the exponent
// field of the unrounded value. False when the result would leave the normal range.
[[gnu::always_inline]] inline bool RoundNormal(std::uint16_t sign, int field, Wide bits, SoftExtended& result)
{
    std::uint64_t kept = static_cast<std::uint64_t>(bits >> 64);
    const std::uint64_t rest = static_cast<std::uint64_t>(bits);
    constexpr std::uint64_t half = std::uint64_t{1} << 63;
    // Without branches: which way a result rounds is as good as random.
    const std::uint64_t up = (rest > half) | ((rest == half) & kept);
    kept += up;
    const int carried = kept == 0;  // all ones rounded up: the next power of two
    kept |= static_cast<std::uint64_t>(carried) << 63;
    field += carried;
    if (field < 1 || field >= SoftExtended::kMaxBiased) [[unlikely]] return false;
    result = SoftExtended::FromBits(static_cast<std::uint16_t>(sign | field), kept);
    return true;
}

// a + b, or a - b when subtract, for normal operands.
inline bool AddNormal(SoftExtended a, SoftExtended b, bool subtract, SoftExtended& result)
{
    if (!IsNormal(a) || !IsNormal(b)) return false;
    std::uint16_t signA = a.SignExponent() & kSign;
    std::uint16_t signB = (b.SignExponent() & kSign) ^ (subtract ? kSign : 0);
    int fieldA = a.SignExponent() & 0x7FFF, fieldB = b.SignExponent() & 0x7FFF;
    std::uint64_t sigA = a.Significand(), sigB = b.Significand();
    // a the larger magnitude.
    if (fieldA < fieldB || (fieldA == fieldB && sigA < sigB)) {
        std::swap(signA, signB);
        std::swap(fieldA, fieldB);
        std::swap(sigA, sigB);
    }
    const Wide x = static_cast<Wide>(sigA) << 64;
    // b aligned to a in the 128 bits; bits shifted out below leave a sticky 1 in the lowest bit, which keeps
    // the rounding of every inexact result on the right side of a halfway case.
    const int shift = fieldA - fieldB;
    Wide y;
    if (shift <= 64) y = (static_cast<Wide>(sigB) << 64) >> shift;
    else if (shift < 128) y = (static_cast<Wide>(sigB) >> (shift - 64)) | ((sigB << (128 - shift)) != 0);
    else y = 1;

    if (signA == signB) {
        Wide sum = x + y;
        if (sum < x) {  // carried out of the 128 bits
            sum = (sum >> 1) | (sum & 1) | (static_cast<Wide>(1) << 127);
            ++fieldA;
        }
        return RoundNormal(signA, fieldA, sum, result);
    }
    Wide difference = x - y;
    if (difference == 0) {
        result = SoftExtended();  // x - x is +0
        return true;
    }
    const std::uint64_t high = static_cast<std::uint64_t>(difference >> 64);
    const int leading =
        high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(difference));
    difference <<= leading;
    return RoundNormal(signA, fieldA - leading, difference, result);
}

inline bool MultiplyNormal(SoftExtended a, SoftExtended b, SoftExtended& result)
{
    if (!IsNormal(a) || !IsNormal(b)) return false;
    const std::uint16_t sign = (a.SignExponent() ^ b.SignExponent()) & kSign;
    int field = (a.SignExponent() & 0x7FFF) + (b.SignExponent() & 0x7FFF) - SoftExtended::kBias;
    Wide product = MultiplyWide(a.Significand(), b.Significand());  // from 2^126 to below 2^128
    if (product >> 127) ++field;
    else product <<= 1;
    return RoundNormal(sign, field, product, result);
}

inline bool DivideNormal(SoftExtended a, SoftExtended b, SoftExtended& result)
{
    if (!IsNormal(a) || !IsNormal(b)) return false;
    const std::uint16_t sign = (a.SignExponent() ^ b.SignExponent()) & kSign;
    int field = (a.SignExponent() & 0x7FFF) - (b.SignExponent() & 0x7FFF) + SoftExtended::kBias;
    const std::uint64_t sigA = a.Significand(), sigB = b.Significand();
    // 64 quotient bits with the top one set, and the remainder, which tells the rounding: the quotient is never
    // exactly halfway (that would take a 65-bit quotient times a divisor to give a 64-bit dividend).
    Wide dividend = static_cast<Wide>(sigA) << 63;
    if (sigA < sigB) {
        dividend <<= 1;
        --field;
    }
    std::uint64_t remainder = 0;
    const std::uint64_t quotient =
        DivideWide(static_cast<std::uint64_t>(dividend >> 64), static_cast<std::uint64_t>(dividend), sigB, remainder);
    if (remainder != 0) {
        // Past the half when 2 * remainder > sigB; a sticky bit below stands for the rest.
        const bool aboveHalf = remainder > sigB - remainder;
        const Wide bits = (static_cast<Wide>(quotient) << 64) | (aboveHalf ? (std::uint64_t{1} << 63) | 1 : 1);
        return RoundNormal(sign, field, bits, result);
    }
    return RoundNormal(sign, field, static_cast<Wide>(quotient) << 64, result);
}

}  // namespace soft_extended_detail

inline double SoftExtended::ToDouble() const
{
    const int field = BiasedExponent();
    if (static_cast<unsigned>(field - (kBias - 1022)) <= 2045u && (significand_ & kIntegerBit)) [[likely]] {
        // A normal double: drop the low 11 bits, to nearest, ties to even. Rounding up can carry into the
        // exponent, and beyond the largest double.
        const std::uint64_t rest = significand_ & 0x7FF;
        std::uint64_t kept = significand_ >> 11;
        kept += (rest > 0x400) | ((rest == 0x400) & kept);
        const std::uint64_t exponent = static_cast<std::uint64_t>(field - kBias + 1023) + (kept >> 53);
        const std::uint64_t sign = std::uint64_t{SignBit(*this)} << 63;
        if (exponent > 2046) [[unlikely]] {
            RaiseSoftFaults(kSoftOverflow);
            return BitCast<double>(sign | (std::uint64_t{0x7FF} << 52));
        }
        return BitCast<double>(sign | (exponent << 52) | (kept & ((std::uint64_t{1} << 52) - 1)));
    }
    return ToDoubleElsewhere();
}

// The square root; of a negative number other than -0 it is the invalid operation.
SoftExtended Sqrt(SoftExtended a);

}  // namespace zorvanta
