// The two construction commands.
#include "construction/commands.h"

#include <cmath>

#include "construction/workspace.h"
#include "output/report.h"
#include "output/report_lines.h"
#include "platform/fpu.h"
#include "platform/host.h"

namespace zorvanta {

void CarryOutCommand1(Workspace& ws, std::int32_t k)
{
    const SpacePoint& a = ws.point[ws.i1[k]];
    const SpacePoint& b = ws.point[ws.i2[k]];
    const Ext nstep = static_cast<long double>(ws.Nstep);
    const Ext Ld = ws.Ld;

    const double dx = Store(Ext(a.x) - b.x);
    const double dy = Store(Ext(a.y) - b.y);
    const double dz = Store(Ext(a.z) - b.z);
    const double hx = Store(Ext(dx) / nstep);
    const double hy = Store(Ext(dy) / nstep);
    const double hz = Store(Ext(dz) / nstep);
    double Pc = ws.picture[ws.i2[k]].P;
    double Qc = ws.picture[ws.i2[k]].Q;
    double xc = b.x;
    double yc = b.y;
    double zc = b.z;

    for (std::int32_t step = 0; step < ws.Nstep; ++step) {
        const double r = Store(Sqrt((Ext(xc) * xc + Ext(yc) * yc) + Ext(zc) * zc));
        double w = Store(Ext(r) / (Ld + r));
        w = Store(Ext(w) / (nstep * yc));
        Qc = Store((Ext(dz) - (Ext(zc) * dy) / yc) * w + Qc);
        Pc = Store((Ext(dx) - (Ext(xc) * dy) / yc) * w + Pc);
        // The position moves by repeated addition, never as start + step * h.
        xc = Store(Ext(xc) + hx);
        yc = Store(Ext(yc) + hy);
        zc = Store(Ext(zc) + hz);
    }

    ws.picture[ws.i1[k]] = PicturePoint{Pc, Qc};
}

bool CarryOutCommand2(Workspace& ws, std::int32_t k, Report& report, Host& host)
{
    const SpacePoint& p1 = ws.point[ws.i1[k]];
    const SpacePoint& p2 = ws.point[ws.i2[k]];
    const SpacePoint& p3 = ws.point[ws.i3[k]];
    const double P2 = ws.picture[ws.i2[k]].P;
    const double Q2 = ws.picture[ws.i2[k]].Q;
    const double P3 = ws.picture[ws.i3[k]].P;
    const double Q3 = ws.picture[ws.i3[k]].Q;

    // Picture directions of the segments i2 -> i1 and i3 -> i1, each times the base point's y squared.
    const double a1 = Store((Ext(p1.z) - p2.z) * p2.y - (Ext(p1.y) - p2.y) * p2.z);
    const double b1 = Store((Ext(p1.x) - p2.x) * p2.y - (Ext(p1.y) - p2.y) * p2.x);
    const double a2 = Store((Ext(p1.z) - p3.z) * p3.y - (Ext(p1.y) - p3.y) * p3.z);
    const double b2 = Store((Ext(p1.x) - p3.x) * p3.y - (Ext(p1.y) - p3.y) * p3.x);

    const double D = Store((-Ext(a1)) * b2 + Ext(a2) * b1);
    if (static_cast<long double>(std::fabs(D)) < kParallelBound) {
        report.WriteLine(ParallelLinesFirstLine(std::fabs(D)));
        report.WriteLine(ParallelLinesSecondLine());
        report.WriteLine(ParallelLinesThirdLine(ws.i1[k], ws.i2[k], ws.i3[k]));
        host.ShowMessage(kProgramStoppedMessage);
        return true;
    }

    const double NP = Store(Ext(P3) * a2 * b1 - Ext(Q3) * b2 * b1 - Ext(P2) * a1 * b2 + Ext(Q2) * b1 * b2);
    const double NQ = Store((-Ext(Q3)) * b2 * a1 + Ext(P3) * a2 * a1 + Ext(Q2) * b1 * a2 - Ext(P2) * a1 * a2);
    ws.picture[ws.i1[k]] = PicturePoint{Store(Ext(NP) / D), Store(Ext(NQ) / D)};
    return false;
}

}  // namespace zorvanta
