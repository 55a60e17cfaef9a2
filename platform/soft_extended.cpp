// The software extended arithmetic. Normal operands with a normal result, the common case, are computed on
// the bits; every other result, and every square root, is rounded by GNU MPFR at 64 bits of precision, with
// the extended format's exponent range, its subnormals and the x87 special cases applied here.
#include "platform/soft_extended.h"

#include <mpfr.h>

#include <cmath>
#include <utility>

namespace zorvanta {

namespace {

thread_local unsigned raisedFaults = 0;

static_assert(sizeof(mp_limb_t) == 8, "one 64-bit limb holds the significand");

// MPFR writes a regular value as 0.1xxx (binary) times 2^e, the extended format as 1.xxx times 2^(field - bias).
constexpr mpfr_exp_t kMinNormalExp = 1 - SoftExtended::kBias + 1;                         // -16381
constexpr mpfr_exp_t kMaxExp = (SoftExtended::kMaxBiased - 1) - SoftExtended::kBias + 1;  // 16384
constexpr mpfr_exp_t kMinSubnormalExp = kMinNormalExp - 63;                                // -16444
constexpr mpfr_prec_t kPrecision = 64;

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

// An MPFR number over one limb of its own. Not copyable: the MPFR header points at the limb.
class Number {
public:
    Number() { mpfr_custom_init_set(x, MPFR_ZERO_KIND, 0, kPrecision, &limb); }

    // The operand a; not a NaN.
    explicit Number(SoftExtended a)
    {
        const bool negative = a.SignExponent() & kSign;
        const int field = a.SignExponent() & 0x7FFF;
        limb = a.Significand();
        if (field == SoftExtended::kMaxBiased) {
            mpfr_custom_init_set(x, negative ? -MPFR_INF_KIND : MPFR_INF_KIND, 0, kPrecision, &limb);
        } else if (limb == 0) {
            mpfr_custom_init_set(x, negative ? -MPFR_ZERO_KIND : MPFR_ZERO_KIND, 0, kPrecision, &limb);
        } else {
            mpfr_exp_t exp = field - SoftExtended::kBias + 1;
            if (field == 0) {
                // A subnormal: normalise. (With the integer bit set, a pseudo-denormal, the unit reads it the same.)
                const int shift = std::countl_zero(limb);
                limb <<= shift;
                exp = kMinNormalExp - shift;
            }
            mpfr_custom_init_set(x, negative ? -MPFR_REGULAR_KIND : MPFR_REGULAR_KIND, exp, kPrecision, &limb);
        }
    }

    Number(const Number&) = delete;
    Number& operator=(const Number&) = delete;

    // The result held here, rounded once more to the extended exponent range. ternary is MPFR's sign of the
    // rounding error so far, which keeps a subnormal result from being rounded twice.
    SoftExtended Result(int ternary)
    {
        const int kind = mpfr_custom_get_kind(x);
        const std::uint16_t sign = kind < 0 ? kSign : 0;
        switch (kind < 0 ? -kind : kind) {
        case MPFR_NAN_KIND: return InvalidResult();  // inf - inf, 0 * inf, inf / inf
        case MPFR_INF_KIND: return SoftExtended::FromBits(sign | SoftExtended::kMaxBiased, SoftExtended::kIntegerBit);
        case MPFR_ZERO_KIND: return SoftExtended::FromBits(sign, 0);
        default: break;
        }
        mpfr_exp_t exp = mpfr_custom_get_exp(x);
        if (exp > kMaxExp) {
            raisedFaults |= kSoftOverflow;
            return SoftExtended::FromBits(sign | SoftExtended::kMaxBiased, SoftExtended::kIntegerBit);
        }
        if (exp < kMinNormalExp) {
            // Below the normal range: round again to the bits a subnormal keeps, in MPFR's own way.
            const mpfr_exp_t emin = mpfr_get_emin();
            const mpfr_exp_t emax = mpfr_get_emax();
            mpfr_set_emin(kMinSubnormalExp);
            mpfr_set_emax(kMaxExp);
            ternary = mpfr_check_range(x, ternary, MPFR_RNDN);
            mpfr_subnormalize(x, ternary, MPFR_RNDN);
            mpfr_set_emin(emin);
            mpfr_set_emax(emax);
            if (mpfr_zero_p(x)) return SoftExtended::FromBits(sign, 0);
            exp = mpfr_custom_get_exp(x);
            if (exp < kMinNormalExp) return SoftExtended::FromBits(sign, limb >> (kMinNormalExp - exp));
        }
        return SoftExtended::FromBits(static_cast<std::uint16_t>(sign | (exp + SoftExtended::kBias - 1)), limb);
    }

    mp_limb_t limb = 0;
    mpfr_t x;
};

}  // namespace

void ClearSoftFaults() { raisedFaults = 0; }
unsigned SoftFaults() { return raisedFaults; }
void RaiseSoftFaults(unsigned faults) { raisedFaults |= faults; }

double SoftExtended::ToDouble() const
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
            raisedFaults |= kSoftOverflow;
            return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52));
        }
        return std::bit_cast<double>(sign | (exponent << 52) | (kept & ((std::uint64_t{1} << 52) - 1)));
    }
    return ToDoubleElsewhere();
}

// Zeros, infinities, NaNs, and the values that round to a subnormal double or overflow on their way there.
double SoftExtended::ToDoubleElsewhere() const
{
    if (IsNan(*this)) {
        if (IsSignalingNan(*this) || IsUnsupported(*this)) raisedFaults |= kSoftInvalid;
        if (IsUnsupported(*this)) return -std::bit_cast<double>(std::uint64_t{0x7FF8} << 48);
        // The unit keeps the top 52 bits of the fraction and sets the quiet bit.
        const std::uint64_t fraction = ((significand_ << 1) >> 12) | (std::uint64_t{1} << 51);
        return std::bit_cast<double>((std::uint64_t{SignBit(*this)} << 63) | (std::uint64_t{0x7FF} << 52) | fraction);
    }
    Number a(*this);
    const double d = mpfr_get_d(a.x, MPFR_RNDN);
    if (IsFinite(*this) && std::isinf(d)) raisedFaults |= kSoftOverflow;  // finite, rounded to an infinity
    return d;
}

// The common case on the bits directly: normal operands and a normal result, rounded to nearest with ties to
// even. Anything else (zeros, subnormals, infinities, NaNs, a result beyond the normal range) goes to MPFR.
// The tests hold both ways to the hardware.
namespace {

__extension__ typedef unsigned __int128 Wide;  // GCC and Clang on 64-bit targets

constexpr bool IsNormal(SoftExtended a)
{
    const unsigned field = a.SignExponent() & 0x7FFFu;
    return field - 1 < SoftExtended::kMaxBiased - 1u && (a.Significand() & SoftExtended::kIntegerBit);
}

// Rounds a significand whose top bit is set, with 64 more bits below it, to 64 bits; field is the exponent
// field of the unrounded value. False when the result would leave the normal range. (These functions are
// inlined into the operators, whose common case then needs no stack frame.)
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
[[gnu::always_inline]] inline bool AddNormal(SoftExtended a, SoftExtended b, bool subtract, SoftExtended& result)
{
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
    const int leading = high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(difference));
    difference <<= leading;
    return RoundNormal(signA, fieldA - leading, difference, result);
}

[[gnu::always_inline]] inline bool MultiplyNormal(SoftExtended a, SoftExtended b, SoftExtended& result)
{
    const std::uint16_t sign = (a.SignExponent() ^ b.SignExponent()) & kSign;
    int field = (a.SignExponent() & 0x7FFF) + (b.SignExponent() & 0x7FFF) - SoftExtended::kBias;
    Wide product = static_cast<Wide>(a.Significand()) * b.Significand();  // from 2^126 to below 2^128
    if (product >> 127) ++field;
    else product <<= 1;
    return RoundNormal(sign, field, product, result);
}

[[gnu::always_inline]] inline bool DivideNormal(SoftExtended a, SoftExtended b, SoftExtended& result)
{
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
    std::uint64_t quotient = static_cast<std::uint64_t>(dividend / sigB);
    const std::uint64_t remainder = static_cast<std::uint64_t>(dividend % sigB);
    if (remainder != 0) {
        // Past the half when 2 * remainder > sigB; a sticky bit below stands for the rest.
        const bool aboveHalf = remainder > sigB - remainder;
        const Wide bits = (static_cast<Wide>(quotient) << 64) | (aboveHalf ? (std::uint64_t{1} << 63) | 1 : 1);
        return RoundNormal(sign, field, bits, result);
    }
    return RoundNormal(sign, field, static_cast<Wide>(quotient) << 64, result);
}

// The other cases, through MPFR; kept out of line so that the common case stays small.
[[gnu::noinline]] SoftExtended AddSlow(SoftExtended a, SoftExtended b)
{
    if (IsNan(a) || IsNan(b)) return NanResult(a, b);
    Number x(a), y(b), r;
    return r.Result(mpfr_add(r.x, x.x, y.x, MPFR_RNDN));
}

[[gnu::noinline]] SoftExtended SubtractSlow(SoftExtended a, SoftExtended b)
{
    if (IsNan(a) || IsNan(b)) return NanResult(a, b);
    Number x(a), y(b), r;
    return r.Result(mpfr_sub(r.x, x.x, y.x, MPFR_RNDN));
}

[[gnu::noinline]] SoftExtended MultiplySlow(SoftExtended a, SoftExtended b)
{
    if (IsNan(a) || IsNan(b)) return NanResult(a, b);
    Number x(a), y(b), r;
    return r.Result(mpfr_mul(r.x, x.x, y.x, MPFR_RNDN));
}

[[gnu::noinline]] SoftExtended DivideSlow(SoftExtended a, SoftExtended b)
{
    if (IsNan(a) || IsNan(b)) return NanResult(a, b);
    if (b.Significand() == 0 && IsFinite(b)) {
        if (a.Significand() == 0 && IsFinite(a)) return InvalidResult();  // 0 / 0
        // A finite dividend raises division by zero; an infinite one gives the infinity quietly.
        if (IsFinite(a)) raisedFaults |= kSoftDivisionByZero;
        return SoftExtended::FromBits((SignBit(a) != SignBit(b) ? kSign : 0) | SoftExtended::kMaxBiased,
                                      SoftExtended::kIntegerBit);
    }
    Number x(a), y(b), r;
    return r.Result(mpfr_div(r.x, x.x, y.x, MPFR_RNDN));
}

}  // namespace

SoftExtended operator+(SoftExtended a, SoftExtended b)
{
    SoftExtended sum;
    if (IsNormal(a) && IsNormal(b) && AddNormal(a, b, false, sum)) return sum;
    return AddSlow(a, b);
}

SoftExtended operator-(SoftExtended a, SoftExtended b)
{
    SoftExtended difference;
    if (IsNormal(a) && IsNormal(b) && AddNormal(a, b, true, difference)) return difference;
    return SubtractSlow(a, b);
}

SoftExtended operator*(SoftExtended a, SoftExtended b)
{
    SoftExtended product;
    if (IsNormal(a) && IsNormal(b) && MultiplyNormal(a, b, product)) return product;
    return MultiplySlow(a, b);
}

SoftExtended operator/(SoftExtended a, SoftExtended b)
{
    SoftExtended quotient;
    if (IsNormal(a) && IsNormal(b) && DivideNormal(a, b, quotient)) return quotient;
    return DivideSlow(a, b);
}

SoftExtended Sqrt(SoftExtended a)
{
    if (IsNan(a)) return NanResult(a, a);
    if (SignBit(a) && a.Significand() != 0) return InvalidResult();  // -0 has the root -0
    Number x(a), r;
    return r.Result(mpfr_sqrt(r.x, x.x, MPFR_RNDN));
}

}  // namespace zorvanta
