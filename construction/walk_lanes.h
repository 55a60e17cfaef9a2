// The walk's formulas in doubles (construction/walk_step.h) over several steps at once: N lanes of doubles side by
// side in the machine's vector registers (GCC's and clang's vector types), two in WebAssembly's simd128 and four in
// AVX2. Every lane carries out the very operations of the formula in walk_step.h, in the same order, and the same
// test (RoundsToHigh) decides it: each lane gives the same double, or is undecided in the same cases. A lane the
// doubles cannot decide comes out as a NaN (a decided double is never one), and the caller evaluates that step's
// formula in the extended type.
//
// The functions below take arrays of n operands and write n results, n any count, and tell whether they decided
// all n: a last group of fewer than N steps is filled up with copies of its last step, so that the spare lanes
// compute nothing the real ones do not.
//
// The vector types' operations are all inlined into the walk: a function taking one of the four-lane vectors by value
// would have another calling convention where AVX is not enabled, which GCC warns of (construction/CMakeLists.txt
// turns that warning off), but none is ever called.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "arithmetic/double_word.h"
#include "construction/walk_step.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace zorvanta::walk {

template <int N>
struct LaneTypes;
template <>
struct LaneTypes<2> {
    typedef double Value __attribute__((vector_size(16)));
    typedef std::int64_t Bits __attribute__((vector_size(16)));
};
template <>
struct LaneTypes<4> {
    typedef double Value __attribute__((vector_size(32)));
    typedef std::int64_t Bits __attribute__((vector_size(32)));
};

// N lanes, and the way a product is made exact in them.
template <int N, Product P>
struct Lanes {
    static constexpr int kCount = N;
    static constexpr Product kProduct = P;
    using V = typename LaneTypes<N>::Value;
    using B = typename LaneTypes<N>::Bits;

    // One value in every lane.
    [[gnu::always_inline]] static V All(double v)
    {
        V lanes;
        for (int i = 0; i < N; ++i) lanes[i] = v;
        return lanes;
    }

    // count (at least 1) values from p; lanes beyond count hold the last of them.
    [[gnu::always_inline]] static V Load(const double* p, int count)
    {
        V lanes;
        if (count >= N) {
            std::memcpy(&lanes, p, sizeof lanes);
        } else {
            for (int i = 0; i < N; ++i) lanes[i] = p[i < count ? i : count - 1];
        }
        return lanes;
    }

    [[gnu::always_inline]] static void Save(double* p, V lanes, int count)
    {
        if (count >= N) {
            std::memcpy(p, &lanes, sizeof lanes);
        } else {
            for (int i = 0; i < count; ++i) p[i] = lanes[i];
        }
    }

    [[gnu::always_inline]] static V Abs(V v)
    {
        return __builtin_bit_cast(V, __builtin_bit_cast(B, v) & ~__builtin_bit_cast(B, All(-0.0)));
    }

    [[gnu::always_inline]] static V Sqrt(V v)
    {
#if defined(__wasm_simd128__)
        if constexpr (N == 2) return __builtin_bit_cast(V, wasm_f64x2_sqrt(__builtin_bit_cast(v128_t, v)));
#endif
        // One square-root instruction of the vector unit where the build lets the compiler know that the roots
        // set no errno (construction/ builds with -fno-math-errno); a root per lane elsewhere, the same bits.
        V root;
        for (int i = 0; i < N; ++i) root[i] = __builtin_sqrt(v[i]);
        return root;
    }

    // a * b - p, rounded once.
    [[gnu::always_inline]] static V FusedError(V a, V b, V p)
    {
        V error;
        for (int i = 0; i < N; ++i) error[i] = __builtin_fma(a[i], b[i], -p[i]);
        return error;
    }

    // hi in the lanes where a comparison's mask is set, a NaN elsewhere.
    [[gnu::always_inline]] static V HiOrNan(B mask, V hi)
    {
        return __builtin_bit_cast(V, (__builtin_bit_cast(B, hi) & mask) | (__builtin_bit_cast(B, All(__builtin_nan(""))) & ~mask));
    }
};

// A double word in each lane.
template <typename L>
struct WordLanes {
    typename L::V hi, lo;
};

template <typename L>
[[gnu::always_inline]] inline WordLanes<L> TwoSumLanes(typename L::V a, typename L::V b)
{
    const typename L::V s = a + b;
    const typename L::V bPart = s - a;
    return {s, (a - (s - bPart)) + (b - bPart)};
}

template <typename L>
[[gnu::always_inline]] inline WordLanes<L> FastTwoSumLanes(typename L::V a, typename L::V b)
{
    const typename L::V s = a + b;
    return {s, b - (s - a)};
}

template <typename L>
[[gnu::always_inline]] inline WordLanes<L> TwoProductLanes(typename L::V a, typename L::V b)
{
    using V = typename L::V;
    const V p = a * b;
    if constexpr (L::kProduct == Product::Fused) {
        return {p, L::FusedError(a, b, p)};
    } else {
        const V split = L::All(134217729.0);  // 2^27 + 1
        const V ta = split * a, tb = split * b;
        const V aHigh = ta - (ta - a), bHigh = tb - (tb - b);
        const V aLow = a - aHigh, bLow = b - bHigh;
        return {p, ((aHigh * bHigh - p) + aHigh * bLow + aLow * bHigh) + aLow * bLow};
    }
}

template <typename L>
[[gnu::always_inline]] inline WordLanes<L> DivideLanes(typename L::V a, typename L::V b)
{
    const typename L::V th = a / b;
    const WordLanes<L> pi = TwoProductLanes<L>(th, b);
    return FastTwoSumLanes<L>(th, ((a - pi.hi) - pi.lo) / b);
}

template <typename L>
[[gnu::always_inline]] inline WordLanes<L> DivideLanes(typename L::V a, WordLanes<L> b)
{
    const typename L::V th = a / b.hi;
    const WordLanes<L> pi = TwoProductLanes<L>(th, b.hi);
    return FastTwoSumLanes<L>(th, (((a - pi.hi) - pi.lo) - th * b.lo) / b.hi);
}

template <typename L>
[[gnu::always_inline]] inline WordLanes<L> SqrtLanes(WordLanes<L> x)
{
    const typename L::V q = L::Sqrt(x.hi);
    const WordLanes<L> square = TwoProductLanes<L>(q, q);
    return FastTwoSumLanes<L>(q, (((x.hi - square.hi) - square.lo) + x.lo) / (2.0 * q));
}

// RoundsToHigh in each lane: its high part where it decides, a NaN where it does not; `undecided` collects the lanes
// it did not decide.
template <typename L>
[[gnu::always_inline]] inline typename L::V DecidedLanes(WordLanes<L> x, typename L::V bound, typename L::B& undecided)
{
    using V = typename L::V;
    const V magnitude = L::Abs(x.hi);
    const V t = L::Abs(x.lo) + bound;
    const typename L::B decided = __builtin_bit_cast(
        typename L::B, (magnitude >= L::All(kLeastDecided)) & (magnitude <= L::All(kGreatestDecided)) &
                           (magnitude + t == magnitude) & (magnitude - t == magnitude));
    undecided |= ~decided;
    return L::HiOrNan(decided, x.hi);
}

// Whether no lane of `undecided` is set.
template <typename L>
[[gnu::always_inline]] inline bool NoneUndecided(typename L::B undecided)
{
    std::int64_t any = 0;
    for (int i = 0; i < L::kCount; ++i) any |= undecided[i];
    return any == 0;
}

// r[i]: DistanceInDoubles(x[i], y[i], z[i]).
template <typename L>
[[gnu::always_inline]] inline bool DistanceLanes(const double* x, const double* y, const double* z, double* r,
                                                 int n)
{
    typename L::B undecided{};
    using V = typename L::V;
    for (int i = 0; i < n; i += L::kCount) {
        const int count = n - i;
        const V xs = L::Load(x + i, count), ys = L::Load(y + i, count), zs = L::Load(z + i, count);
        const WordLanes<L> xx = TwoProductLanes<L>(xs, xs), yy = TwoProductLanes<L>(ys, ys),
                           zz = TwoProductLanes<L>(zs, zs);
        const WordLanes<L> s1 = TwoSumLanes<L>(xx.hi, yy.hi);
        const WordLanes<L> s2 = TwoSumLanes<L>(s1.hi, zz.hi);
        const WordLanes<L> v = SqrtLanes<L>(WordLanes<L>{s2.hi, ((xx.lo + yy.lo) + zz.lo) + (s1.lo + s2.lo)});
        L::Save(r + i, DecidedLanes<L>(v, 2.6 * kU * L::Abs(v.hi), undecided), count);
    }
    return NoneUndecided<L>(undecided);
}

// w[i]: WeightInDoubles(r[i], L).
template <typename L>
[[gnu::always_inline]] inline bool WeightLanes(const double* r, double distanceL, double* w, int n)
{
    typename L::B undecided{};
    using V = typename L::V;
    const V ls = L::All(distanceL);
    for (int i = 0; i < n; i += L::kCount) {
        const int count = n - i;
        const V rs = L::Load(r + i, count);
        const WordLanes<L> v = DivideLanes<L>(rs, TwoSumLanes<L>(ls, rs));
        L::Save(w + i, DecidedLanes<L>(v, 2.1 * kU * L::Abs(v.hi), undecided), count);
    }
    return NoneUndecided<L>(undecided);
}

// spread[i]: SpreadInDoubles(w[i], nstep, y[i]).
template <typename L>
[[gnu::always_inline]] inline bool SpreadLanes(const double* w, std::int32_t nstep, const double* y, double* spread,
                                               int n)
{
    typename L::B undecided{};
    using V = typename L::V;
    const V steps = L::All(static_cast<double>(nstep));
    for (int i = 0; i < n; i += L::kCount) {
        const int count = n - i;
        const WordLanes<L> v = DivideLanes<L>(L::Load(w + i, count), TwoProductLanes<L>(steps, L::Load(y + i, count)));
        L::Save(spread + i, DecidedLanes<L>(v, 2.1 * kU * L::Abs(v.hi), undecided), count);
    }
    return NoneUndecided<L>(undecided);
}

// The changes of steps side by side, as ChangeInDoubles gives them: t4's two parts and its bound.
struct ChangeArrays {
    double* hi;
    double* lo;
    double* bound;
};

// One change, d - c g, g the double word dy / y, times w (aw its magnitude), into out at `at`.
template <typename L>
[[gnu::always_inline]] inline void OneChangeLanes(typename L::V d, typename L::V c, WordLanes<L> g, typename L::V w,
                                                  typename L::V aw, ChangeArrays out, int at, int count)
{
    using V = typename L::V;
    const WordLanes<L> t2 = TwoProductLanes<L>(g.hi, c);
    const V t2Low = t2.lo + g.lo * c;
    const WordLanes<L> t3 = TwoSumLanes<L>(d, -t2.hi);
    const V t3Low = t3.lo - t2Low;
    const WordLanes<L> t4 = TwoProductLanes<L>(t3.hi, w);
    const V t4Low = t4.lo + t3Low * w;
    const V t3Size = L::Abs(t3.hi) + L::Abs(t3Low), t4Size = L::Abs(t4.hi) + L::Abs(t4Low);
    L::Save(out.hi + at, t4.hi, count);
    L::Save(out.lo + at, t4Low, count);
    L::Save(out.bound + at, 2.1 * aw * L::Abs(t2.hi) + 1.1 * (aw * t3Size + t4Size), count);
}

// The changes of P (d = dx, c = x) and Q (d = dz, c = z) at once: they share dy / y.
template <typename L>
[[gnu::always_inline]] inline void ChangeLanes(double dx, double dz, const double* x, const double* z, double dy,
                                               const double* y, const double* w, ChangeArrays p, ChangeArrays q,
                                               int n)
{
    using V = typename L::V;
    const V dys = L::All(dy), dxs = L::All(dx), dzs = L::All(dz);
    for (int i = 0; i < n; i += L::kCount) {
        const int count = n - i;
        const V ys = L::Load(y + i, count), ws = L::Load(w + i, count);
        const WordLanes<L> g = DivideLanes<L>(dys, ys);
        const V aw = L::Abs(ws);
        OneChangeLanes<L>(dzs, L::Load(z + i, count), g, ws, aw, q, i, count);
        OneChangeLanes<L>(dxs, L::Load(x + i, count), g, ws, aw, p, i, count);
    }
}

// out[i]: AdvanceBy(change i, previous[i]).
template <typename L>
[[gnu::always_inline]] inline bool SumLanes(const ChangeArrays& change, const double* previous, double* out, int n)
{
    typename L::B undecided{};
    for (int i = 0; i < n; i += L::kCount) {
        const int count = n - i;
        const WordLanes<L> s = TwoSumLanes<L>(L::Load(change.hi + i, count), L::Load(previous + i, count));
        const WordLanes<L> t5{s.hi, s.lo + L::Load(change.lo + i, count)};
        L::Save(out + i, DecidedLanes<L>(t5, kU * (L::Load(change.bound + i, count) + 1.1 * L::Abs(t5.hi)), undecided), count);
    }
    return NoneUndecided<L>(undecided);
}

// out[i]: MoveInDoubles(c[i], h).
template <typename L>
[[gnu::always_inline]] inline bool MoveLanes(const double* c, double h, double* out, int n)
{
    typename L::B undecided{};
    using V = typename L::V;
    const V hs = L::All(h);
    for (int i = 0; i < n; i += L::kCount) {
        const int count = n - i;
        const WordLanes<L> v = TwoSumLanes<L>(L::Load(c + i, count), hs);
        L::Save(out + i, DecidedLanes<L>(v, 1.1 * kU * L::Abs(v.hi), undecided), count);
    }
    return NoneUndecided<L>(undecided);
}

}  // namespace zorvanta::walk
