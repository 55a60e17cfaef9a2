// The x87 extended format carried in software, for machines whose long double is something else (AArch64,
// Apple silicon, MSVC). A SoftExtended holds the same bits as an x87 long double (a 64-bit significand with an
// explicit integer bit, a 15-bit biased exponent and a sign) and its arithmetic gives the same bits as the
// hardware: round to nearest with ties to even, the extended exponent range, subnormals rounded once.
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
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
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

    friend SoftExtended operator+(SoftExtended a, SoftExtended b);
    friend SoftExtended operator-(SoftExtended a, SoftExtended b);
    friend SoftExtended operator*(SoftExtended a, SoftExtended b);
    friend SoftExtended operator/(SoftExtended a, SoftExtended b);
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

// The square root; of a negative number other than -0 it is the invalid operation.
SoftExtended Sqrt(SoftExtended a);

}  // namespace zorvanta
