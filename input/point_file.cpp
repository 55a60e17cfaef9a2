// The point file "Axyz.txt" (stand-in until the text reader exists: the headings and the defaults only).
#include "input/point_file.h"

#include "construction/workspace.h"
#include "output/report.h"
#include "output/report_lines.h"

namespace zorvanta {

ReadEnd ReadPoints(Workspace& ws, Report& report, Host&)
{
    for (std::int32_t i = 1; i <= ws.Npmax; ++i) ws.point[i] = SpacePoint{};
    report.WriteLine(PointSectionHeading());
    report.WriteLine(PointColumnHeading());
    ws.Np = 0;
    return ReadEnd::Done;
}

}  // namespace zorvanta
