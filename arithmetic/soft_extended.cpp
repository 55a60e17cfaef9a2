// The software extended arithmetic, apart from its common case (inline in the header): every other result of
// the four operations, every square root and the rarer roundings to double are rounded by GNU MPFR at 64 bits
// of precision, with the extended format's exponent range, its subnormals and the x87 special cases applied
// here.
#include "arithmetic/soft_extended.h"

#include <mpfr.h>

#include <cmath>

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

namespace soft_extended_detail {

// The other cases of the four operations, through MPFR.
SoftExtended AddSlow(SoftExtended a, SoftExtended b)
{
    if (IsNan(a) || IsNan(b)) return NanResult(a, b);
    Number x(a), y(b), r;
    return r.Result(mpfr_add(r.x, x.x, y.x, MPFR_RNDN));
}

SoftExtended SubtractSlow(SoftExtended a, SoftExtended b)
{
    if (IsNan(a) || IsNan(b)) return NanResult(a, b);
    Number x(a), y(b), r;
    return r.Result(mpfr_sub(r.x, x.x, y.x, MPFR_RNDN));
}

SoftExtended MultiplySlow(SoftExtended a, SoftExtended b)
{
    if (IsNan(a) || IsNan(b)) return NanResult(a, b);
    Number x(a), y(b), r;
    return r.Result(mpfr_mul(r.x, x.x, y.x, MPFR_RNDN));
}

SoftExtended DivideSlow(SoftExtended a, SoftExtended b)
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

}  // namespace soft_extended_detail

SoftExtended Sqrt(SoftExtended a)
{
    if (IsNan(a)) return NanResult(a, a);
    if (SignBit(a) && a.Significand() != 0) return InvalidResult();  // -0 has the root -0
    Number x(a), r;
    return r.Result(mpfr_sqrt(r.x, x.x, MPFR_RNDN));
}

}  // namespace zorvanta
