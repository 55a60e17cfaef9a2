// The two construction commands.
#include "construction/commands.h"

#include <cmath>

namespace zorvanta {
namespace {

// Command 1's results, and the walk's last position: its computation can fault like any other, so the fast
// way must not let the compiler drop it although nothing reads it.
struct Command1Values {
    double P, Q;
    double x, y, z;
};

// The formulas of command 1 in the arithmetic R: Extended (plain) or Ext (checked). `watch(step, y, lPlusR)` sees
// each step of the walk before its divisions: the position's y and L + r.
template <typename R, typename Watch>
Command1Values Command1Formulas(const Workspace& ws, std::int32_t k, Watch watch)
{
    const SpacePoint& a = ws.point[ws.i1[k]];
    const SpacePoint& b = ws.point[ws.i2[k]];
    const R nstep = static_cast<Extended>(ws.Nstep);
    const R Ld = ws.Ld;

    const double dx = Store(R(a.x) - b.x);
    const double dy = Store(R(a.y) - b.y);
    const double dz = Store(R(a.z) - b.z);
    const double hx = Store(R(dx) / nstep);
    const double hy = Store(R(dy) / nstep);
    const double hz = Store(R(dz) / nstep);
    double Pc = ws.picture[ws.i2[k]].P;
    double Qc = ws.picture[ws.i2[k]].Q;
    double xc = b.x;
    double yc = b.y;
    double zc = b.z;

    for (std::int32_t step = 0; step < ws.Nstep; ++step) {
        const double r = Store(Sqrt((R(xc) * xc + R(yc) * yc) + R(zc) * zc));
        const R lPlusR = Ld + r;
        watch(step, yc, lPlusR);
        double w = Store(R(r) / lPlusR);
        w = Store(R(w) / (nstep * yc));
        Qc = Store((R(dz) - (R(zc) * dy) / yc) * w + Qc);
        Pc = Store((R(dx) - (R(xc) * dy) / yc) * w + Pc);
        // The position moves by repeated addition, never as start + step * h.
        xc = Store(R(xc) + hx);
        yc = Store(R(yc) + hy);
        zc = Store(R(zc) + hz);
    }
    return Command1Values{Pc, Qc, xc, yc, zc};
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

// What the run's commands watch of the walk: nothing.
constexpr auto kUnwatched = [](std::int32_t, double, const auto&) {};

}  // namespace

std::optional<PicturePoint> Command1Point(const Workspace& ws, std::int32_t k, Evaluation how)
{
    if (how == Evaluation::Checked) {
        const Command1Values checked = Command1Formulas<Ext>(ws, k, kUnwatched);
        return PicturePoint{checked.P, checked.Q};
    }
    ClearFaultFlags();
    const Command1Values fast = Command1Formulas<Extended>(ws, k, kUnwatched);
    if (FaultFlagsRaised(fast)) return std::nullopt;
    return PicturePoint{fast.P, fast.Q};
}

std::optional<WalkZero> Command1WalkZero(const Workspace& ws, std::int32_t k)
{
    // The checked way throws at its first fault: the last step watched is the one the walk faulted in, or, when it
    // faulted before that step's divisions, one whose divisions went through.
    WalkZero last;
    try {
        Command1Formulas<Ext>(ws, k, [&](std::int32_t step, double y, const Ext& lPlusR) {
            last = WalkZero{step, y == 0.0, lPlusR.v == 0};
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

// Each command is evaluated the fast way, and the checked way only when the fast one raised a fault flag: the
// checked way then throws the first fault (or, for command 2, meets the parallel lines first).
void CarryOutCommand1(Workspace& ws, std::int32_t k)
{
    std::optional<PicturePoint> at = Command1Point(ws, k, Evaluation::Fast);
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
