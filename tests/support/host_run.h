// A whole run through the one entry on a test's own host, as the window starts its runs: the run reads L and
// Nomera, draws and shows its boxes through the host.
#pragma once

#include "input/input_source.h"
#include "run/run.h"

namespace zorvanta::testing {

// In the current directory, or on `input` when given; `keepPoints` keeps the built points.
inline RunOutcome RunOnHost(Host& host, const InputSource* input = nullptr, bool keepPoints = false)
{
    RunRequest request;
    request.input = input;
    request.host = &host;
    request.keep.points = keepPoints;
    return RunConstruction(request);
}

}  // namespace zorvanta::testing
