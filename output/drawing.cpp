// Fitting the construction into the picture; the drawing is still a stand-in (the picture table only).
#include "output/drawing.h"

#include <algorithm>

#include "construction/workspace.h"
#include "output/report.h"
#include "output/report_lines.h"
#include "platform/fpu.h"
#include "platform/host.h"

namespace zorvanta {
namespace {

void ClearBuilt(Workspace& ws)
{
    const std::int32_t last = std::min(ws.Npmax, kNpmax);
    for (std::int32_t i = 1; i <= last; ++i) ws.Built[i] = 0;
}

// One pass of the fitting: every point that commands 1..Cmdn build is changed exactly once, however many
// commands build it. The Built flags mark the points already changed.
template <typename Change>
void ForEachFittedPoint(Workspace& ws, Change change)
{
    ClearBuilt(ws);
    for (std::int32_t c = 1; c <= ws.Cmdn; ++c) {
        const std::int32_t k = ws.i1[c];
        if (ws.Built[k]) continue;
        change(ws.picture[k]);
        ws.Built[k] = 1;
    }
}

}  // namespace

void FitToPicture(Workspace& ws, std::int32_t W, std::int32_t H)
{
    // Without commands there is nothing to fit, and the flags stay as the command reader left them.
    if (ws.Cmdn < 1) return;

    ClearBuilt(ws);

    // Bounding box of the built points; strict tests, so a point equal to a bound leaves it.
    const PicturePoint& start = ws.picture[ws.i1[1]];
    double Pmin = start.P;
    double Pmax = start.P;
    double Qmin = start.Q;
    double Qmax = start.Q;
    for (std::int32_t c = 2; c <= ws.Cmdn; ++c) {
        const PicturePoint& p = ws.picture[ws.i1[c]];
        if (p.P < Pmin) Pmin = p.P;
        if (p.P > Pmax) Pmax = p.P;
        if (p.Q < Qmin) Qmin = p.Q;
        if (p.Q > Qmax) Qmax = p.Q;
    }

    ForEachFittedPoint(ws, [&](PicturePoint& p) {
        p.P = Store(Dbl(p.P) - Pmin);
        p.Q = Store(Dbl(p.Q) - Qmin);
    });

    double dP = Store(Dbl(Pmax) - Pmin);
    double dQ = Store(Dbl(Qmax) - Qmin);
    // A zero extent faults here: division by zero, or an invalid operation when W (or H) is 0 as well.
    const double kP = Store(Dbl(static_cast<double>(W)) / dP);
    const double kQ = Store(Dbl(static_cast<double>(H)) / dQ);
    // The height limits the picture when kP > kQ; otherwise, a tie included, the width does.
    const bool heightLimits = kP > kQ;
    const double Scale = heightLimits ? kQ : kP;

    ForEachFittedPoint(ws, [&](PicturePoint& p) {
        p.P = Store(Dbl(p.P) * Scale);
        p.Q = Store(Dbl(p.Q) * Scale);
    });

    dP = Store(Dbl(dP) * Scale);
    dQ = Store(Dbl(dQ) * Scale);

    // Centre along the axis with room to spare.
    if (heightLimits) {
        const double offset = Store((Dbl(static_cast<double>(W)) - dP) / 2.0);
        ForEachFittedPoint(ws, [&](PicturePoint& p) { p.P = Store(Dbl(p.P) + offset); });
    } else {
        const double offset = Store((Dbl(static_cast<double>(H)) - dQ) / 2.0);
        ForEachFittedPoint(ws, [&](PicturePoint& p) { p.Q = Store(Dbl(p.Q) + offset); });
    }
}

void DrawPicture(Workspace& ws, Report& report, Host& host)
{
    const PixelSize control = host.PictureControlSize();
    FitToPicture(ws, control.width - 1, control.height - 1);
    report.WriteLine(PictureTableHeading());
    report.WriteLine(PictureColumnHeading());
    for (std::int32_t c = 1; c <= ws.Cmdn; ++c) {
        const PicturePoint& p = ws.picture[ws.i1[c]];
        report.WriteLine(PictureTableLine(ws.i1[c], p.P, p.Q));
    }
}

}  // namespace zorvanta
