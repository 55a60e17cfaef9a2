// Fit and drawing (stand-in: the picture table only).
#include "output/drawing.h"

#include "construction/workspace.h"
#include "output/report.h"
#include "output/report_lines.h"

namespace zorvanta {

void FitToPicture(Workspace&, std::int32_t, std::int32_t) {}

void DrawPicture(Workspace& ws, Report& report, Host&)
{
    report.WriteLine(PictureTableHeading());
    report.WriteLine(PictureColumnHeading());
    for (std::int32_t k = 1; k <= ws.Cmdn; ++k) {
        const PicturePoint& p = ws.picture[ws.i1[k]];
        report.WriteLine(PictureTableLine(ws.i1[k], p.P, p.Q));
    }
}

}  // namespace zorvanta
