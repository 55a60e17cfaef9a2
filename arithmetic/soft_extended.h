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
#include <cmath>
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
[[gnu::always_inline]] inline bool SqrtNormal(SoftExtended a, SoftExtended& result);
SoftExtended AddSlow(SoftExtended a, SoftExtended b);
SoftExtended SubtractSlow(SoftExtended a, SoftExtended b);
SoftExtended MultiplySlow(SoftExtended a, SoftExtended b);
SoftExtended DivideSlow(SoftExtended a, SoftExtended b);
SoftExtended SqrtSlow(SoftExtended a);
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
        const unsigned field = static_cast<unsigned>(bits >> 52) & 0x7FF;
        const unsigned sign = static_cast<unsigned>(bits >> 48) & 0x8000;
        if (field - 1 < 0x7FEu) [[likely]] {
            // A normal double: the fraction below an explicit integer bit (the field's lowest bit, shifted in
            // there, is overwritten by it).
            significand_ = (bits << 11) | kIntegerBit;
            signExponent_ = static_cast<std::uint16_t>(sign | (field - 1023 + kBias));
        } else if ((bits << 1) != 0) {
            FromOtherDouble(bits);
        } else {
            signExponent_ = static_cast<std::uint16_t>(sign);  // a zero keeps its sign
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
    [[gnu::always_inline]] friend SoftExtended operator*(SoftExtended a, SoftExtended b)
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
    void FromOtherDouble(std::uint64_t bits);  // a subnormal double, an infinity or a NaN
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

// a * b in full: the compiler's 128-bit multiply, one instruction or two where the target has them; the halves above
// on WebAssembly.
#if defined(__wasm__)
constexpr Wide MultiplyWide(std::uint64_t a, std::uint64_t b) { return MultiplyByHalves(a, b); }
#else
constexpr Wide MultiplyWide(std::uint64_t a, std::uint64_t b) { return static_cast<Wide>(a) * b; }
#endif

// (high * 2^64 + low) / divisor for high < divisor with its remainder: one divq on x86-64, the halves above on
// WebAssembly, the compiler's 128-bit arithmetic elsewhere. (A quotient from the doubles' division, corrected with two
// wide multiplies, measured twice as slow as the halves under node, and slower than the compiler's natively.)
inline std::uint64_t DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                std::uint64_t& remainder)
{
#if defined(__x86_64__)
    // One divq: the dividend's high half is below the divisor, so the quotient fits in 64 bits.
    std::uint64_t quotient;
    asm("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor) : "cc");
    return quotient;
#elif defined(__wasm__)
    return DivideByHalves(high, low, divisor, remainder);
#else
    const Wide dividend = (static_cast<Wide>(high) << 64) | low;
    remainder = static_cast<std::uint64_t>(dividend % divisor);
    return static_cast<std::uint64_t>(dividend / divisor);
#endif
}

// Both operands normal: an exponent field from 1 to 0x7FFE and the integer bit set (one test for the two).
[[gnu::always_inline]] inline bool BothNormal(SoftExtended a, SoftExtended b)
{
    const unsigned fieldA = a.SignExponent() & 0x7FFFu, fieldB = b.SignExponent() & 0x7FFFu;
    const unsigned highest = fieldA - 1 > fieldB - 1 ? fieldA - 1 : fieldB - 1;
    return (highest < SoftExtended::kMaxBiased - 1u) & static_cast<bool>((a.Significand() & b.Significand()) >> 63);
}

// Rounds a significand whose top bit is set (kept) with the 64 bits below it (rest, its lowest bit also standing
// for any nonzero bits further down) to 64 bits; field is the exponent field of the unrounded value. False when
// the result would leave the normal range.
[[gnu::always_inline]] inline bool RoundNormal(unsigned sign, int field, std::uint64_t kept, std::uint64_t rest,
                                               SoftExtended& result)
{
    // Without branches: which way a result rounds is as good as random. Up past the half, or on it to an even
    // last bit: rest + half - 1 carries out past the half, with kept's last bit added also on it.
    std::uint64_t sum;
    const bool up = __builtin_add_overflow(rest, (std::uint64_t{1} << 63) - 1 + (kept & 1), &sum);
    const bool carried = __builtin_add_overflow(kept, std::uint64_t{up}, &kept);  // all ones rounded up
    kept |= static_cast<std::uint64_t>(carried) << 63;  // the next power of two
    field += carried;
    if (static_cast<unsigned>(field - 1) >= SoftExtended::kMaxBiased - 1u) [[unlikely]] return false;
    result = SoftExtended::FromBits(static_cast<std::uint16_t>(sign | static_cast<unsigned>(field)), kept);
    return true;
}

// The difference of two significands at the same exponent (field), exact: normalized, or +0 when they are equal.
[[gnu::always_inline]] inline bool ExactDifference(unsigned signA, unsigned signB, int field, std::uint64_t sigA,
                                                   std::uint64_t sigB, SoftExtended& result)
{
    if (sigA == sigB) {
        result = SoftExtended();  // x - x is +0
        return true;
    }
    const std::uint64_t difference = sigA > sigB ? sigA - sigB : sigB - sigA;
    const int leading = std::countl_zero(difference);
    return RoundNormal(sigA > sigB ? signA : signB, field - leading, difference << leading, 0, result);
}

// a + b, or a - b when subtract, for normal operands; on 64-bit words only (a 128-bit shift by a variable count
// is a library call on WebAssembly).
inline bool AddNormal(SoftExtended a, SoftExtended b, bool subtract, SoftExtended& result)
{
    if (!BothNormal(a, b)) return false;
    unsigned signA = a.SignExponent() & kSign;
    unsigned signB = (b.SignExponent() & kSign) ^ (subtract ? kSign : 0u);
    int fieldA = a.SignExponent() & 0x7FFF, fieldB = b.SignExponent() & 0x7FFF;
    std::uint64_t sigA = a.Significand(), sigB = b.Significand();
    if (fieldA < fieldB) {  // a the one of the larger exponent
        std::swap(signA, signB);
        std::swap(fieldA, fieldB);
        std::swap(sigA, sigB);
    }
    const int shift = fieldA - fieldB;
    if (shift == 0 && signA != signB) return ExactDifference(signA, signB, fieldA, sigA, sigB, result);
    // b aligned to a: high * 2^64 + low is sigB * 2^64 / 2^shift, with a sticky 1 in the lowest bit for bits
    // shifted out below. From 66 places on only that sticky bit and the bits above it matter (b is then below a
    // quarter of a's half unit in the last place, and nonzero), so the shift stops there.
    std::uint64_t high, low;
    if (shift < 64) {
        high = sigB >> shift;
        low = (sigB << 1) << (63 - shift);
    } else {
        const int over = (shift < 66 ? shift : 66) - 64;
        high = 0;
        low = (sigB >> over) | static_cast<std::uint64_t>((sigB & ((std::uint64_t{1} << over) - 1)) != 0);
    }
    if (signA == signB) {
        const std::uint64_t sum = sigA + high;
        if (sum < sigA) {  // carried out: one place down, the bit shifted out going into the sticky bit
            return RoundNormal(signA, fieldA + 1, (sum >> 1) | SoftExtended::kIntegerBit,
                               (sum << 63) | (low >> 1) | (low & 1), result);
        }
        return RoundNormal(signA, fieldA, sum, low, result);
    }
    // |a| - |b| with |b| below |a|: from a shift of 2 on, the top bit is lost by one place at most; for a shift of 1
    // by more places (all 64 when only the rest is left), and then nothing is left below to round.
    std::uint64_t top = sigA - high - (low != 0);
    std::uint64_t rest = std::uint64_t{0} - low;
    if (top >> 63) [[likely]] return RoundNormal(signA, fieldA, top, rest, result);
    int leading;
    if (top != 0) {
        leading = std::countl_zero(top);
        top = (top << leading) | (rest >> (64 - leading));
        rest <<= leading;
    } else {
        leading = 64 + std::countl_zero(rest);
        top = rest << (leading - 64);
        rest = 0;
    }
    return RoundNormal(signA, fieldA - leading, top, rest, result);
}

inline bool MultiplyNormal(SoftExtended a, SoftExtended b, SoftExtended& result)
{
    if (!BothNormal(a, b)) return false;
    const unsigned sign = (a.SignExponent() ^ b.SignExponent()) & kSign;
    const int field = (a.SignExponent() & 0x7FFF) + (b.SignExponent() & 0x7FFF) - SoftExtended::kBias;
    const Wide product = MultiplyWide(a.Significand(), b.Significand());  // from 2^126 to below 2^128
    std::uint64_t high = static_cast<std::uint64_t>(product >> 64), low = static_cast<std::uint64_t>(product);
    // Below 2^127: one place up, without a branch (either is as likely).
    const unsigned up = static_cast<unsigned>(high >> 63) ^ 1u;
    high = (high << up) | ((low >> 63) & up);
    low <<= up;
    return RoundNormal(sign, field + 1 - static_cast<int>(up), high, low, result);
}

inline bool DivideNormal(SoftExtended a, SoftExtended b, SoftExtended& result)
{
    if (!BothNormal(a, b)) return false;
    const unsigned sign = (a.SignExponent() ^ b.SignExponent()) & kSign;
    int field = (a.SignExponent() & 0x7FFF) - (b.SignExponent() & 0x7FFF) + SoftExtended::kBias;
    const std::uint64_t sigA = a.Significand(), sigB = b.Significand();
    // 64 quotient bits with the top one set, and the remainder, which tells the rounding: the quotient is never
    // exactly halfway (that would take a 65-bit quotient times a divisor to give a 64-bit dividend).
    const unsigned below1 = sigA < sigB;
    field -= static_cast<int>(below1);
    // The dividend sigA * 2^63, or 2^64 when the quotient is below 1: its high word is below sigB.
    const std::uint64_t high = below1 ? sigA : sigA >> 1, low = below1 ? 0 : sigA << 63;
    std::uint64_t remainder = 0;
    const std::uint64_t quotient = DivideWide(high, low, sigB, remainder);
    // Past the half when 2 * remainder > sigB; a sticky bit below stands for the rest.
    const std::uint64_t rest =
        remainder == 0 ? 0 : remainder > sigB - remainder ? (std::uint64_t{1} << 63) | 1 : 1;
    return RoundNormal(sign, field, quotient, rest, result);
}

// The square root of a positive normal value. The radicand r (the significand times 2^64, or 2^63 when the power
// of two is odd) has a 64-bit integer root q with the top bit set: a double's root gives it within some 2^12, one
// Newton step from there (truncated) within 1, and the remainder r - q^2 (from 0 to 2q) fixes the last unit and
// tells the rounding: past the half when above q (never exactly on it), inexact when nonzero. The result is
// always normal.
inline bool SqrtNormal(SoftExtended a, SoftExtended& result)
{
    const unsigned field = a.SignExponent();  // a set sign bit leaves it out of the range below
    const std::uint64_t sig = a.Significand();
    if (field - 1 >= SoftExtended::kMaxBiased - 1u || !(sig >> 63)) return false;
    const int power = static_cast<int>(field) - SoftExtended::kBias - 63;
    const bool odd = (power & 1) != 0;
    const Wide radicand = (static_cast<Wide>(odd ? sig >> 1 : sig) << 64) | (odd ? sig << 63 : 0);
    const double estimate = std::sqrt(static_cast<double>(sig) * (odd ? 0.5 : 1.0)) * 0x1p32;
    const std::uint64_t q0 = estimate >= 0x1p64 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(estimate);
    // r - q0^2, below 2^78 either way: its two words to a double, the high one signed.
    const Wide first = radicand - MultiplyWide(q0, q0);
    const double firstValue =
        static_cast<double>(static_cast<std::int64_t>(static_cast<std::uint64_t>(first >> 64))) * 0x1p64 +
        static_cast<double>(static_cast<std::uint64_t>(first));
    const std::int64_t change = static_cast<std::int64_t>(firstValue / (2.0 * static_cast<double>(q0)));
    std::uint64_t q = q0 + static_cast<std::uint64_t>(change);
    if (change > 0 && q < q0) q = ~std::uint64_t{0};  // the root is below 2^64
    Wide remainder = radicand - MultiplyWide(q, q);
    const Wide twice = static_cast<Wide>(q) << 1;
    if (remainder >> 127) {  // negative: q one too large
        --q;
        remainder += twice - 1;  // (q + 1)^2 - q^2 for the new q
    } else if (remainder > twice) {  // q one too small
        remainder -= twice + 1;
        ++q;
    }
    const std::uint64_t rest = remainder == 0 ? 0 : remainder > q ? (std::uint64_t{1} << 63) | 1 : 1;
    const int half = (odd ? power - 63 : power - 64) / 2;
    return RoundNormal(0, 63 + half + SoftExtended::kBias, q, rest, result);
}

}  // namespace soft_extended_detail

inline double SoftExtended::ToDouble() const
{
    // The double's exponent field less one; in range for a normal double.
    const unsigned below = static_cast<unsigned>(BiasedExponent()) - (kBias - 1022);
    if (below <= 2045u && (significand_ & kIntegerBit)) [[likely]] {
        // Drop the low 11 bits, to nearest, ties to even. The integer bit adds the one to the exponent field, and
        // a rounding up to 2^53 carries on into it, beyond the largest double as well.
        std::uint64_t kept = significand_ >> 11;
        const std::uint64_t rest = significand_ & 0x7FF;
        kept += (rest > 0x400) | ((rest == 0x400) & kept);
        const std::uint64_t magnitude = (static_cast<std::uint64_t>(below) << 52) + kept;
        const std::uint64_t sign = static_cast<std::uint64_t>(signExponent_ & 0x8000) << 48;
        if (magnitude >= std::uint64_t{0x7FF} << 52) [[unlikely]] {
            RaiseSoftFaults(kSoftOverflow);
            return BitCast<double>(sign | (std::uint64_t{0x7FF} << 52));
        }
        return BitCast<double>(sign | magnitude);
    }
    return ToDoubleElsewhere();
}

// The square root; of a negative number other than -0 it is the invalid operation.
inline SoftExtended Sqrt(SoftExtended a)
{
    SoftExtended root;
    if (soft_extended_detail::SqrtNormal(a, root)) return root;
    return soft_extended_detail::SqrtSlow(a);
}

}  // namespace zorvanta
