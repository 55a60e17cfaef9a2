// The software extended arithmetic, apart from its common case (inline in the header): every other result of
// the four operations (zeros, subnormals, infinities, NaNs, overflow), every square root and the rarer
// roundings to double, exactly on the bits, with the x87 special cases.
#include "arithmetic/soft_extended.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#include "arithmetic/bit_cast.h"

namespace zorvanta {

namespace {

thread_local unsigned raisedFaults = 0;

using soft_extended_detail::DivideWide;
using soft_extended_detail::MultiplyWide;
using soft_extended_detail::Wide;

constexpr std::uint16_t kSign = 0x8000;
constexpr SoftExtended kDefaultNan = SoftExtended::FromBits(0xFFFF, 0xC000000000000000);

constexpr bool IsSignalingNan(SoftExtended a)
{
    return (a.SignExponent() & 0x7FFF) == SoftExtended::kMaxBiased && (a.Significand() & SoftExtended::kIntegerBit) &&
           !(a.Significand() & SoftExtended::kQuietBit) && (a.Significand() << 2) != 0;
}

// An obsolete encoding the unit refuses: a nonzero exponent field without the integer bit.
constexpr bool IsUnsupported(SoftExtended a)
{
    return (a.SignExponent() & 0x7FFF) != 0 && !(a.Significand() & SoftExtended::kIntegerBit);
}

constexpr SoftExtended Quieted(SoftExtended a)
{
    return SoftExtended::FromBits(a.SignExponent(), a.Significand() | SoftExtended::kQuietBit);
}

// The result of an operation with a NaN operand: the unit raises invalid for a signalling NaN and passes the
// NaN on, quieted; of two NaNs a quiet one wins over a signalling one, then the larger significand, then the
// positive one.
SoftExtended NanResult(SoftExtended a, SoftExtended b)
{
    if (IsUnsupported(a) || IsUnsupported(b)) {
        raisedFaults |= kSoftInvalid;
        return kDefaultNan;
    }
    if (IsSignalingNan(a) || IsSignalingNan(b)) raisedFaults |= kSoftInvalid;
    if (!IsNan(b)) return Quieted(a);
    if (!IsNan(a)) return Quieted(b);
    if (IsSignalingNan(a) != IsSignalingNan(b)) return IsSignalingNan(a) ? Quieted(b) : Quieted(a);
    if (a.Significand() != b.Significand()) return Quieted(b.Significand() > a.Significand() ? b : a);
    return Quieted(SignBit(a) ? b : a);
}

SoftExtended InvalidResult()
{
    raisedFaults |= kSoftInvalid;
    return kDefaultNan;
}

// A finite nonzero operand, normalised: its significand with the top bit set, and the exponent field it would
// have as a normal number (below 1 for a subnormal). The unit reads a pseudo-denormal (exponent field 0 with
// the integer bit set) as the subnormal of the same significand, and so does this.
struct Unpacked {
    std::uint16_t sign;
    int field;
    std::uint64_t significand;
};

Unpacked Unpack(SoftExtended a)
{
    const int field = a.SignExponent() & 0x7FFF;
    Unpacked u{static_cast<std::uint16_t>(a.SignExponent() & kSign), field, a.Significand()};
    if (field == 0) {
        const int shift = std::countl_zero(u.significand);
        u.significand <<= shift;
        u.field = 1 - shift;
    }
    return u;
}

constexpr bool IsZero(SoftExtended a) { return (a.SignExponent() & 0x7FFF) == 0 && a.Significand() == 0; }

SoftExtended Infinity(std::uint16_t sign)
{
    return SoftExtended::FromBits(sign | SoftExtended::kMaxBiased, SoftExtended::kIntegerBit);
}

// Rounds a value to the extended format, to nearest with ties to even: bits, with the top bit set, holds the
// significand and 64 bits more (the lowest of them also standing for any nonzero bits below); field is the
// exponent field of the value, which may lie below the normal range (a subnormal result, rounded once at its
// own last bit, as the unit rounds it) or above it (overflow to an infinity, with its flag).
SoftExtended Round(std::uint16_t sign, int field, Wide bits)
{
    if (field < 1) {
        const int shift = 1 - field;
        bits = shift < 128 ? (bits >> shift) | static_cast<Wide>((bits << (128 - shift)) != 0)
                           : static_cast<Wide>(bits != 0);
        field = 0;
    }
    std::uint64_t kept = static_cast<std::uint64_t>(bits >> 64);
    const std::uint64_t rest = static_cast<std::uint64_t>(bits);
    constexpr std::uint64_t half = std::uint64_t{1} << 63;
    kept += (rest > half) | ((rest == half) & kept);
    if (field == 0) {
        if (kept & SoftExtended::kIntegerBit) field = 1;  // rounded up to the smallest normal
    } else if (kept == 0) {
        kept = SoftExtended::kIntegerBit;  // all ones rounded up: the next power of two
        ++field;
    }
    if (field >= SoftExtended::kMaxBiased) {
        raisedFaults |= kSoftOverflow;
        return Infinity(sign);
    }
    return SoftExtended::FromBits(static_cast<std::uint16_t>(sign | field), kept);
}

// The quotient of two significands with their top bits set, as Round takes it; field, the exponent field of
// sigA / sigB as if both had the same exponent, becomes one less when the quotient is below 1. As in the
// inline case: 64 quotient bits, and below them whether the remainder is past the half of the divisor (never
// exactly on it) and whether there is one.
Wide QuotientBits(std::uint64_t sigA, std::uint64_t sigB, int& field)
{
    Wide dividend = static_cast<Wide>(sigA) << 63;
    if (sigA < sigB) {
        dividend <<= 1;
        --field;
    }
    std::uint64_t remainder = 0;
    const std::uint64_t quotient = DivideWide(static_cast<std::uint64_t>(dividend >> 64),
                                              static_cast<std::uint64_t>(dividend), sigB, remainder);
    const std::uint64_t below =
        remainder == 0 ? 0 : remainder > sigB - remainder ? (std::uint64_t{1} << 63) | 1 : 1;
    return (static_cast<Wide>(quotient) << 64) | below;
}

// The sum of two finite values (b's sign already flipped for a difference).
SoftExtended Sum(SoftExtended a, SoftExtended b, std::uint16_t signB)
{
    if (IsZero(a) && IsZero(b)) {
        // -0 only for two negative zeros; x + -x below is +0 too, as in rounding to nearest.
        return SoftExtended::FromBits((a.SignExponent() & signB) & kSign, 0);
    }
    if (IsZero(b)) {
        const Unpacked x = Unpack(a);
        return Round(x.sign, x.field, static_cast<Wide>(x.significand) << 64);
    }
    if (IsZero(a)) {
        const Unpacked y = Unpack(b);
        return Round(signB, y.field, static_cast<Wide>(y.significand) << 64);
    }
    Unpacked x = Unpack(a), y = Unpack(b);
    y.sign = signB;
    if (x.field < y.field || (x.field == y.field && x.significand < y.significand)) std::swap(x, y);
    // y aligned to x in the 128 bits, with a sticky 1 for the bits shifted out, as in the inline case.
    const Wide high = static_cast<Wide>(x.significand) << 64;
    const int shift = x.field - y.field;
    Wide low;
    if (shift <= 64) low = (static_cast<Wide>(y.significand) << 64) >> shift;
    else if (shift < 128)
        low = (static_cast<Wide>(y.significand) >> (shift - 64)) | ((y.significand << (128 - shift)) != 0);
    else low = 1;
    if (x.sign == y.sign) {
        Wide sum = high + low;
        int field = x.field;
        if (sum < high) {  // carried out of the 128 bits
            sum = (sum >> 1) | (sum & 1) | (static_cast<Wide>(1) << 127);
            ++field;
        }
        return Round(x.sign, field, sum);
    }
    Wide difference = high - low;
    if (difference == 0) return SoftExtended();
    const std::uint64_t top = static_cast<std::uint64_t>(difference >> 64);
    const int leading =
        top != 0 ? std::countl_zero(top) : 64 + std::countl_zero(static_cast<std::uint64_t>(difference));
    return Round(x.sign, x.field - leading, difference << leading);
}

SoftExtended AddOrSubtract(SoftExtended a, SoftExtended b, bool subtract)
{
    if (IsNan(a) || IsNan(b)) return NanResult(a, b);
    const std::uint16_t signB = (b.SignExponent() & kSign) ^ (subtract ? kSign : 0);
    if (IsInf(a) || IsInf(b)) {
        if (IsInf(a) && IsInf(b) && (a.SignExponent() & kSign) != signB) return InvalidResult();  // inf - inf
        return IsInf(a) ? a : Infinity(signB);
    }
    return Sum(a, b, signB);
}

// The square root of a radicand from 2^126 up to below 2^128 as Round takes it: the integer root, 64 bits with
// the top one set, and below it whether the root lies above the half to the next integer (never exactly on it:
// that would take r = q^2 + q + 1/4) and whether it is inexact.
Wide SquareRootBits(Wide r)
{
    // Within some 2^12 from the double's root of the high half, within 1 after a Newton step, then exact.
    const double estimate = std::sqrt(static_cast<double>(static_cast<std::uint64_t>(r >> 64))) * 0x1p32;
    std::uint64_t q = estimate >= 0x1p64 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(estimate);
    // r / q as one wide division where the quotient fits in 64 bits, as it does unless the estimate is low near
    // the top (WebAssembly has no 128-bit divide: the generic one is a library call).
    const std::uint64_t high = static_cast<std::uint64_t>(r >> 64);
    std::uint64_t rest = 0;
    const Wide quotient = high < q ? DivideWide(high, static_cast<std::uint64_t>(r), q, rest) : r / q;
    const Wide next = (static_cast<Wide>(q) + quotient) >> 1;
    q = next >> 64 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(next);
    while (MultiplyWide(q, q) > r) --q;
    while (q != ~std::uint64_t{0} && MultiplyWide(q + 1, q + 1) <= r) ++q;
    const Wide remainder = r - MultiplyWide(q, q);  // at most 2q
    const std::uint64_t below = remainder > q ? (std::uint64_t{1} << 63) | 1 : remainder != 0;
    return (static_cast<Wide>(q) << 64) | below;
}

}  // namespace

void ClearSoftFaults() { raisedFaults = 0; }
unsigned SoftFaults() { return raisedFaults; }
void RaiseSoftFaults(unsigned faults) { raisedFaults |= faults; }

void SoftExtended::FromOtherDouble(std::uint64_t bits)
{
    const std::uint16_t sign = static_cast<std::uint16_t>((bits >> 48) & 0x8000);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if ((bits & (std::uint64_t{0x7FF} << 52)) == 0) {
        // A subnormal double is a normal extended value: fraction times 2^-1074.
        const int shift = std::countl_zero(fraction);
        significand_ = fraction << shift;
        signExponent_ = static_cast<std::uint16_t>(sign | (kBias + 63 - 1074 - shift));
        return;
    }
    if (fraction != 0 && !(fraction & (std::uint64_t{1} << 51))) raisedFaults |= kSoftInvalid;
    significand_ = kIntegerBit | (fraction << 11) | (fraction != 0 ? kQuietBit : 0);
    signExponent_ = sign | kMaxBiased;
}

// Zeros, infinities, NaNs, and the values that round to a subnormal double or overflow on their way there.
double SoftExtended::ToDoubleElsewhere() const
{
    const std::uint64_t sign = std::uint64_t{SignBit(*this)} << 63;
    if (IsNan(*this)) {
        if (IsSignalingNan(*this) || IsUnsupported(*this)) raisedFaults |= kSoftInvalid;
        if (IsUnsupported(*this)) return -BitCast<double>(std::uint64_t{0x7FF8} << 48);
        // The unit keeps the top 52 bits of the fraction and sets the quiet bit.
        const std::uint64_t fraction = ((significand_ << 1) >> 12) | (std::uint64_t{1} << 51);
        return BitCast<double>(sign | (std::uint64_t{0x7FF} << 52) | fraction);
    }
    constexpr std::uint64_t kInfinityBits = std::uint64_t{0x7FF} << 52;
    if (IsInf(*this)) return BitCast<double>(sign | kInfinityBits);
    if (IsZero(*this)) return BitCast<double>(sign);
    const Unpacked x = Unpack(*this);
    const int exponent = x.field - kBias;
    if (exponent > 1023) {
        raisedFaults |= kSoftOverflow;
        return BitCast<double>(sign | kInfinityBits);
    }
    // The significand to 53 bits, or to fewer for a subnormal double (whose unit is 2^-1074), to nearest with
    // ties to even; a carry out of the kept bits runs on into the exponent field, as the encoding is ordered.
    const int shift = exponent >= -1022 ? 11 : 11 + (-1022 - exponent);
    std::uint64_t kept = 0;
    if (shift <= 64) {
        const std::uint64_t rest = shift == 64 ? x.significand : x.significand & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        kept = shift == 64 ? 0 : x.significand >> shift;
        kept += (rest > half) | ((rest == half) & kept);
    }
    const std::uint64_t bits = exponent >= -1022 ? (static_cast<std::uint64_t>(exponent + 1022) << 52) + kept : kept;
    if (bits >= kInfinityBits) {
        raisedFaults |= kSoftOverflow;
        return BitCast<double>(sign | kInfinityBits);
    }
    return BitCast<double>(sign | bits);
}

namespace soft_extended_detail {

// The other cases of the four operations.
SoftExtended AddSlow(SoftExtended a, SoftExtended b) { return AddOrSubtract(a, b, false); }

SoftExtended SubtractSlow(SoftExtended a, SoftExtended b) { return AddOrSubtract(a, b, true); }

SoftExtended MultiplySlow(SoftExtended a, SoftExtended b)
{
    if (IsNan(a) || IsNan(b)) return NanResult(a, b);
    const std::uint16_t sign = (a.SignExponent() ^ b.SignExponent()) & kSign;
    if (IsInf(a) || IsInf(b)) {
        if (IsZero(a) || IsZero(b)) return InvalidResult();  // 0 * inf
        return Infinity(sign);
    }
    if (IsZero(a) || IsZero(b)) return SoftExtended::FromBits(sign, 0);
    const Unpacked x = Unpack(a), y = Unpack(b);
    int field = x.field + y.field - SoftExtended::kBias;
    Wide product = MultiplyWide(x.significand, y.significand);  // from 2^126 to below 2^128
    if (product >> 127) ++field;
    else product <<= 1;
    return Round(sign, field, product);
}

SoftExtended DivideSlow(SoftExtended a, SoftExtended b)
{
    if (IsNan(a) || IsNan(b)) return NanResult(a, b);
    const std::uint16_t sign = (a.SignExponent() ^ b.SignExponent()) & kSign;
    if (IsZero(b)) {
        if (IsZero(a)) return InvalidResult();  // 0 / 0
        // A finite dividend raises division by zero; an infinite one gives the infinity quietly.
        if (IsFinite(a)) raisedFaults |= kSoftDivisionByZero;
        return Infinity(sign);
    }
    if (IsInf(a)) return IsInf(b) ? InvalidResult() : Infinity(sign);  // inf / inf is invalid
    if (IsInf(b) || IsZero(a)) return SoftExtended::FromBits(sign, 0);
    const Unpacked x = Unpack(a), y = Unpack(b);
    int field = x.field - y.field + SoftExtended::kBias;
    const Wide bits = QuotientBits(x.significand, y.significand, field);
    return Round(sign, field, bits);
}

// Every square root (the inline case takes the positive normal ones). Never beyond the normal range: the root of the
// largest value is near 2^8192, of the smallest near 2^-8222.
SoftExtended SqrtSlow(SoftExtended a)
{
    if (IsNan(a)) return NanResult(a, a);
    if (IsZero(a)) return a;  // -0 has the root -0
    if (SignBit(a)) return InvalidResult();
    if (IsInf(a)) return a;
    // a = significand * 2^power. The radicand is the significand times 2^64, or 2^63 when the power is odd,
    // which leaves an even power over: the root is the radicand's integer root, 64 bits with the top one set,
    // times 2^half.
    const Unpacked x = Unpack(a);
    const int power = x.field - SoftExtended::kBias - 63;
    const bool odd = (power & 1) != 0;
    const Wide radicand = static_cast<Wide>(x.significand) << (odd ? 63 : 64);
    const int half = (odd ? power - 63 : power - 64) / 2;
    return Round(0, 63 + half + SoftExtended::kBias, SquareRootBits(radicand));
}

}  // namespace soft_extended_detail

}  // namespace zorvanta
