// Workspaces of one command, for the tests of the commands' arithmetic.
#pragma once

#include <cstdint>
#include <memory>

#include "workspace/workspace.h"

namespace zorvanta::testing {

struct Point3 { double x, y, z; };

// A workspace whose command 2 is of kind 1 and builds point 2 from point 1, whose picture position is (P, Q).
// Point 2 starts at (-999, -999), so that a result left unstored shows.
inline std::unique_ptr<Workspace> Command1Workspace(Point3 base, double P, double Q, Point3 target, std::int32_t L)
{
    auto ws = std::make_unique<Workspace>();
    ws->point[1] = {base.x, base.y, base.z};
    ws->point[2] = {target.x, target.y, target.z};
    ws->picture[1] = {P, Q};
    ws->picture[2] = {-999.0, -999.0};
    ws->Cmd[2] = 1;
    ws->i1[2] = 2;
    ws->i2[2] = 1;
    ws->Ld = L;
    return ws;
}

}  // namespace zorvanta::testing
