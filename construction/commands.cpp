// The two construction commands.
#include "construction/commands.h"

#include <cmath>

#include "construction/walk_lanes.h"
#include "construction/walk_step.h"

namespace zorvanta {
namespace {

// Command 1's results, and the walk's last position: its computation can fault like any other, so the fast
// way must not let the compiler drop it although nothing reads it.
struct Command1Values {
    double P, Q;
    double x, y, z;
};

// What the run's commands watch of the walk: nothing.
constexpr auto kUnwatched = [](std::int32_t, double, double) {};

// The segment command 1 walks: from the base point i2[k] toward i1[k], and the step along it.
struct Command1Segment {
    double dx, dy, dz;
    double hx, hy, hz;
};

template <typename R>
Command1Segment Segment(const Workspace& ws, std::int32_t k)
{
    const SpacePoint& a = ws.point[ws.i1[k]];
    const SpacePoint& b = ws.point[ws.i2[k]];
    const R nstep = static_cast<Extended>(ws.Nstep);
    Command1Segment s{};
    s.dx = Store(R(a.x) - b.x);
    s.dy = Store(R(a.y) - b.y);
    s.dz = Store(R(a.z) - b.z);
    s.hx = Store(R(s.dx) / nstep);
    s.hy = Store(R(s.dy) / nstep);
    s.hz = Store(R(s.dz) / nstep);
    return s;
}

// Where command 1's walk starts: at the base point i2[k], and its picture position.
Command1Values WalkStart(const Workspace& ws, std::int32_t k)
{
    const SpacePoint& b = ws.point[ws.i2[k]];
    return {ws.picture[ws.i2[k]].P, ws.picture[ws.i2[k]].Q, b.x, b.y, b.z};
}

// The formulas of command 1 in the arithmetic R: Extended (plain) or Ext (checked). `watch(step, y, r)` sees
// each step of the walk before its divisions: the position's y and its distance r (whose L + r the weight divides
// by).
template <typename R, typename Watch>
Command1Values Command1Formulas(const Workspace& ws, std::int32_t k, Watch watch)
{
    const Command1Segment s = Segment<R>(ws, k);
    auto [Pc, Qc, xc, yc, zc] = WalkStart(ws, k);

    for (std::int32_t step = 0; step < ws.Nstep; ++step) {
        const double r = walk::Distance<R>(xc, yc, zc);
        watch(step, yc, r);
        const double w = walk::Spread<R>(walk::Weight<R>(r, ws.Ld), ws.Nstep, yc);
        Qc = walk::Advance<R>(s.dz, zc, s.dy, yc, w, Qc);
        Pc = walk::Advance<R>(s.dx, xc, s.dy, yc, w, Pc);
        xc = walk::Move<R>(xc, s.hx);
        yc = walk::Move<R>(yc, s.hy);
        zc = walk::Move<R>(zc, s.hz);
    }
    return Command1Values{Pc, Qc, xc, yc, zc};
}

// The same formulas, each in doubles where they decide it and in the plain extended type where they do not (see
// construction/walk_step.h): the same bits, and the same fault flags raised.
//
// The doubles take only operands in range: the segment's are tested once, the values the doubles decide are in
// range, and those the extended type gives are tested as they come. Nothing when one is out of range: the caller
// then walks in the extended type alone, which computes the same values again and raises the same flags, and more.
//
// Each formula depends on the previous step through its operands alone, so the walk goes a stretch of steps at a
// time, formula by formula: first the positions, then each formula of the weight, then the changes of P and Q, then
// their sums. Within a formula the steps do not wait for each other, and the machine works on several at once
// (a step's formulas one after the other wait for each other's divisions).
template <Product P>
[[gnu::always_inline]] inline std::optional<Command1Values> Command1InDoubles(const Workspace& ws, std::int32_t k)
{
    const Command1Segment s = Segment<Extended>(ws, k);
    auto [Pc, Qc, xc, yc, zc] = WalkStart(ws, k);
    const double L = ws.Ld;
    const std::int32_t nstep = ws.Nstep;
    using walk::InRange;
    bool inRange = InRange(s.dx) && InRange(s.dy) && InRange(s.dz) && InRange(s.hx) && InRange(s.hy) &&
                   InRange(s.hz) && InRange(L) && InRange(Pc) && InRange(Qc) && InRange(xc) && InRange(yc) &&
                   InRange(zc);
    const auto exact = [&inRange](double v) {
        inRange = inRange && InRange(v);
        return v;
    };

    constexpr std::int32_t kStretch = 50;
    double x[kStretch], y[kStretch], z[kStretch], r[kStretch], w[kStretch], spread[kStretch];
    walk::Change<P> changeP[kStretch], changeQ[kStretch];
    for (std::int32_t first = 0; first < nstep && inRange; first += kStretch) {
        const std::int32_t n = nstep - first < kStretch ? nstep - first : kStretch;
        for (std::int32_t i = 0; i < n; ++i) {
            x[i] = xc;
            y[i] = yc;
            z[i] = zc;
            if (!walk::MoveInDoubles<P>(xc, s.hx, xc)) xc = exact(walk::Move<Extended>(xc, s.hx));
            if (!walk::MoveInDoubles<P>(yc, s.hy, yc)) yc = exact(walk::Move<Extended>(yc, s.hy));
            if (!walk::MoveInDoubles<P>(zc, s.hz, zc)) zc = exact(walk::Move<Extended>(zc, s.hz));
        }
        if (!inRange) break;
        for (std::int32_t i = 0; i < n; ++i) {
            if (!walk::DistanceInDoubles<P>(x[i], y[i], z[i], r[i]))
                r[i] = exact(walk::Distance<Extended>(x[i], y[i], z[i]));
        }
        if (!inRange) break;
        for (std::int32_t i = 0; i < n; ++i) {
            if (!walk::WeightInDoubles<P>(r[i], L, w[i])) w[i] = exact(walk::Weight<Extended>(r[i], L));
        }
        if (!inRange) break;
        for (std::int32_t i = 0; i < n; ++i) {
            if (!walk::SpreadInDoubles<P>(w[i], nstep, y[i], spread[i]))
                spread[i] = exact(walk::Spread<Extended>(w[i], nstep, y[i]));
        }
        if (!inRange) break;
        for (std::int32_t i = 0; i < n; ++i) {
            changeQ[i] = walk::ChangeInDoubles<P>(s.dz, z[i], s.dy, y[i], spread[i]);
            changeP[i] = walk::ChangeInDoubles<P>(s.dx, x[i], s.dy, y[i], spread[i]);
        }
        for (std::int32_t i = 0; i < n && inRange; ++i) {
            if (!walk::AdvanceBy(changeQ[i], Qc, Qc))
                Qc = exact(walk::Advance<Extended>(s.dz, z[i], s.dy, y[i], spread[i], Qc));
            if (!walk::AdvanceBy(changeP[i], Pc, Pc))
                Pc = exact(walk::Advance<Extended>(s.dx, x[i], s.dy, y[i], spread[i], Pc));
        }
    }
    if (!inRange) return std::nullopt;
    return Command1Values{Pc, Qc, xc, yc, zc};
}

// The same walk with each formula over the steps of a stretch in the lanes L of the vector unit
// (construction/walk_lanes.h): every formula the doubles cannot decide in a lane goes to the extended type, as above.
//
// The sums that carry a value from one step to the next (the positions, P and Q) are what a step waits for. A sum the
// doubles decide is the doubles' own sum, c + h, so the walk first adds up a stretch in plain doubles, then tests
// every sum of it in lanes; at the first one they cannot decide, the extended type gives it, and the stretch is added
// up again from there.
template <typename L>
[[gnu::always_inline]] inline std::optional<Command1Values> Command1InLanes(const Workspace& ws, std::int32_t k)
{
    const Command1Segment s = Segment<Extended>(ws, k);
    auto [Pc, Qc, xc, yc, zc] = WalkStart(ws, k);
    const double L0 = ws.Ld;
    const std::int32_t nstep = ws.Nstep;
    using walk::InRange;
    bool inRange = InRange(s.dx) && InRange(s.dy) && InRange(s.dz) && InRange(s.hx) && InRange(s.hy) &&
                   InRange(s.hz) && InRange(L0) && InRange(Pc) && InRange(Qc) && InRange(xc) && InRange(yc) &&
                   InRange(zc);
    const auto exact = [&inRange](double v) {
        inRange = inRange && InRange(v);
        return v;
    };

    constexpr std::int32_t kStretch = 32;
    // The positions of the stretch's steps, and after them the next stretch's first; P and Q likewise.
    double x[kStretch + 1], y[kStretch + 1], z[kStretch + 1], sumP[kStretch + 1], sumQ[kStretch + 1];
    double decided[kStretch], r[kStretch], w[kStretch], spread[kStretch];
    double pHi[kStretch], pLo[kStretch], pBound[kStretch], qHi[kStretch], qLo[kStretch], qBound[kStretch];
    const walk::ChangeArrays changeP{pHi, pLo, pBound}, changeQ{qHi, qLo, qBound};
    std::int32_t n = 0;

    // c[1] to c[n] are c[0] moved by h step by step in plain doubles: each sum the doubles decide, up to the first
    // they cannot, which the extended type gives; from it on, the same again.
    const auto moved = [&](double* c, double h) __attribute__((always_inline)) {
        for (std::int32_t from = 0;;) {
            if (walk::MoveLanes<L>(c + from, h, decided + from, n - from)) return;
            std::int32_t i = from;
            while (decided[i] == decided[i]) ++i;
            c[i + 1] = exact(walk::Move<Extended>(c[i], h));
            if (!inRange) return;
            for (std::int32_t j = i + 1; j < n; ++j) c[j + 1] = c[j] + h;
            from = i + 1;
        }
    };
    // total[1] to total[n] likewise: P (d = dx, c = x) or Q (d = dz, c = z) after each step.
    const auto advanced = [&](double* total, const walk::ChangeArrays& change, double d, const double* c)
                              __attribute__((always_inline)) {
        for (std::int32_t from = 0;;) {
            if (walk::SumLanes<L>(walk::ChangeArrays{change.hi + from, change.lo + from, change.bound + from},
                                  total + from, decided + from, n - from))
                return;
            std::int32_t i = from;
            while (decided[i] == decided[i]) ++i;
            total[i + 1] = exact(walk::Advance<Extended>(d, c[i], s.dy, y[i], spread[i], total[i]));
            if (!inRange) return;
            for (std::int32_t j = i + 1; j < n; ++j) total[j + 1] = change.hi[j] + total[j];
            from = i + 1;
        }
    };

    for (std::int32_t first = 0; first < nstep && inRange; first += kStretch) {
        n = nstep - first < kStretch ? nstep - first : kStretch;
        x[0] = xc, y[0] = yc, z[0] = zc;
        for (std::int32_t i = 0; i < n; ++i) {
            x[i + 1] = x[i] + s.hx;
            y[i + 1] = y[i] + s.hy;
            z[i + 1] = z[i] + s.hz;
        }
        moved(x, s.hx);
        if (inRange) moved(y, s.hy);
        if (inRange) moved(z, s.hz);
        if (!inRange) break;
        xc = x[n], yc = y[n], zc = z[n];

        // A NaN is a step the doubles did not decide.
        if (!walk::DistanceLanes<L>(x, y, z, r, n)) {
            for (std::int32_t i = 0; i < n; ++i) {
                if (r[i] != r[i]) r[i] = exact(walk::Distance<Extended>(x[i], y[i], z[i]));
            }
            if (!inRange) break;
        }
        if (!walk::WeightLanes<L>(r, L0, w, n)) {
            for (std::int32_t i = 0; i < n; ++i) {
                if (w[i] != w[i]) w[i] = exact(walk::Weight<Extended>(r[i], L0));
            }
            if (!inRange) break;
        }
        if (!walk::SpreadLanes<L>(w, nstep, y, spread, n)) {
            for (std::int32_t i = 0; i < n; ++i) {
                if (spread[i] != spread[i]) spread[i] = exact(walk::Spread<Extended>(w[i], nstep, y[i]));
            }
            if (!inRange) break;
        }

        walk::ChangeLanes<L>(s.dx, s.dz, x, z, s.dy, y, spread, changeP, changeQ, n);
        sumQ[0] = Qc, sumP[0] = Pc;
        for (std::int32_t i = 0; i < n; ++i) {
            sumQ[i + 1] = qHi[i] + sumQ[i];
            sumP[i + 1] = pHi[i] + sumP[i];
        }
        advanced(sumQ, changeQ, s.dz, z);
        if (inRange) advanced(sumP, changeP, s.dx, x);
        Qc = sumQ[n], Pc = sumP[n];
    }
    if (!inRange) return std::nullopt;
    return Command1Values{Pc, Qc, xc, yc, zc};
}

#if ZORVANTA_SOFT_EXTENDED && defined(__x86_64__)
// On x86-64 the doubles' products are exact in one fused multiply-add on machines that have it (nearly all since
// 2013), and AVX2, which comes with it, takes four lanes at once.
[[gnu::target("avx2,fma")]] std::optional<Command1Values> Command1InDoublesFused(const Workspace& ws, std::int32_t k)
{
    return Command1InLanes<walk::Lanes<4, Product::Fused>>(ws, k);
}
std::optional<Command1Values> Command1InDoublesOfMachine(const Workspace& ws, std::int32_t k)
{
    static const bool fused = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return fused ? Command1InDoublesFused(ws, k) : Command1InDoubles<Product::Split>(ws, k);
}
#elif defined(__wasm_simd128__)
// WebAssembly's simd128: two lanes, and no fused multiply-add.
std::optional<Command1Values> Command1InDoublesOfMachine(const Workspace& ws, std::int32_t k)
{
    return Command1InLanes<walk::Lanes<2, Product::Split>>(ws, k);
}
#else
std::optional<Command1Values> Command1InDoublesOfMachine(const Workspace& ws, std::int32_t k)
{
    return Command1InDoubles<kMachineProduct>(ws, k);
}
#endif

// Command 1 in the doubles, or, where an operand is out of their range, in the plain extended type.
Command1Values Command1InMachineDoubles(const Workspace& ws, std::int32_t k)
{
    const std::optional<Command1Values> values = Command1InDoublesOfMachine(ws, k);
    return values ? *values : Command1Formulas<Extended>(ws, k, kUnwatched);
}

// The formulas of command 2 in the arithmetic R; the intersection only when the lines are not parallel.
template <typename R>
Intersection Command2Formulas(const Workspace& ws, std::int32_t k)
{
    const SpacePoint& p1 = ws.point[ws.i1[k]];
    const SpacePoint& p2 = ws.point[ws.i2[k]];
    const SpacePoint& p3 = ws.point[ws.i3[k]];
    const double P2 = ws.picture[ws.i2[k]].P;
    const double Q2 = ws.picture[ws.i2[k]].Q;
    const double P3 = ws.picture[ws.i3[k]].P;
    const double Q3 = ws.picture[ws.i3[k]].Q;

    // Picture directions of the segments i2 -> i1 and i3 -> i1, each times the base point's y squared.
    const double a1 = Store((R(p1.z) - p2.z) * p2.y - (R(p1.y) - p2.y) * p2.z);
    const double b1 = Store((R(p1.x) - p2.x) * p2.y - (R(p1.y) - p2.y) * p2.x);
    const double a2 = Store((R(p1.z) - p3.z) * p3.y - (R(p1.y) - p3.y) * p3.z);
    const double b2 = Store((R(p1.x) - p3.x) * p3.y - (R(p1.y) - p3.y) * p3.x);

    const double D = Store((-R(a1)) * b2 + R(a2) * b1);
    if (Extended(std::fabs(D)) < kParallelBound) return Intersection{D, std::nullopt};

    const double NP = Store(R(P3) * a2 * b1 - R(Q3) * b2 * b1 - R(P2) * a1 * b2 + R(Q2) * b1 * b2);
    const double NQ = Store((-R(Q3)) * b2 * a1 + R(P3) * a2 * a1 + R(Q2) * b1 * a2 - R(P2) * a1 * a2);
    return Intersection{D, PicturePoint{Store(R(NP) / D), Store(R(NQ) / D)}};
}

}  // namespace

std::optional<PicturePoint> Command1Point(const Workspace& ws, std::int32_t k, Evaluation how)
{
    if (how == Evaluation::Checked) {
        const Command1Values checked = Command1Formulas<Ext>(ws, k, kUnwatched);
        return PicturePoint{checked.P, checked.Q};
    }
    ClearFaultFlags();
    const Command1Values fast =
        how == Evaluation::Doubles ? Command1InMachineDoubles(ws, k) : Command1Formulas<Extended>(ws, k, kUnwatched);
    if (FaultFlagsRaised(fast)) return std::nullopt;
    return PicturePoint{fast.P, fast.Q};
}

std::optional<WalkZero> Command1WalkZero(const Workspace& ws, std::int32_t k)
{
    // The checked way throws at its first fault: the last step watched is the one the walk faulted in, or, when it
    // faulted before that step's divisions, one whose divisions went through.
    WalkZero last;
    try {
        Command1Formulas<Ext>(ws, k, [&](std::int32_t step, double y, double r) {
            last = WalkZero{step, y == 0.0, (Ext(ws.Ld) + r).v == 0};
        });
    } catch (const RunError&) {
        if (last.y || last.lPlusR) return last;
    }
    return std::nullopt;
}

std::optional<Intersection> Command2Intersection(const Workspace& ws, std::int32_t k, Evaluation how)
{
    if (how == Evaluation::Checked) return Command2Formulas<Ext>(ws, k);
    ClearFaultFlags();
    const Intersection fast = Command2Formulas<Extended>(ws, k);
    if (FaultFlagsRaised(fast)) return std::nullopt;
    return fast;
}

// Each command is evaluated the fast way (command 1 in doubles where the extended type is in software), and the
// checked way only when the fast one raised a fault flag: the checked way then throws the first fault (or, for
// command 2, meets the parallel lines first).
void CarryOutCommand1(Workspace& ws, std::int32_t k)
{
    std::optional<PicturePoint> at = Command1Point(ws, k, kCommand1Evaluation);
    if (!at) at = Command1Point(ws, k, Evaluation::Checked);
    ws.picture[ws.i1[k]] = *at;
}

std::optional<ParallelLines> CarryOutCommand2(Workspace& ws, std::int32_t k)
{
    std::optional<Intersection> result = Command2Intersection(ws, k, Evaluation::Fast);
    if (!result) result = Command2Intersection(ws, k, Evaluation::Checked);
    if (!result->at) return ParallelLines{std::fabs(result->D), ws.i1[k], ws.i2[k], ws.i3[k]};
    ws.picture[ws.i1[k]] = *result->at;
    return std::nullopt;
}

}  // namespace zorvanta
