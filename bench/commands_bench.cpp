// The arithmetic a full-capacity run does: 1999 commands 1, or 1999 commands 2, on 2000 points.
// This is the floor that reading, reporting, fitting and drawing are measured against.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench/full_capacity.h"
#include "construction/commands.h"
#include "workspace/workspace.h"

namespace zorvanta {
namespace {

// Points scattered in front of the viewer (y from 20 to 60), no three of them in one line.
std::unique_ptr<Workspace> FullWorkspace()
{
    auto ws = std::make_unique<Workspace>();
    for (std::int32_t i = 1; i <= kNpmax; ++i) ws->point[i] = FullCapacityPoint(i);
    ws->Np = kNpmax;
    ws->Cmdn = kCmdnmax;
    ws->Cmd[1] = 1;
    ws->i1[1] = 1;
    ws->Ld = 10.0;
    return ws;
}

// Command k builds point k from point k - 1 (kind 1), or, from k = 3 on, from points 1 and 2 (kind 2).
void SetCommands(Workspace& ws, int kind)
{
    for (std::int32_t k = 2; k <= ws.Cmdn; ++k) {
        ws.Cmd[k] = (kind == 2 && k > 2) ? 2 : 1;
        ws.i1[k] = k;
        ws.i2[k] = ws.Cmd[k] == 2 ? 1 : k - 1;
        ws.i3[k] = ws.Cmd[k] == 2 ? 2 : 0;
    }
}

// Runs every command once; returns false at a parallel-lines stop.
bool CarryOutAll(Workspace& ws)
{
    ws.picture[ws.i1[1]] = {0.0, 0.0};
    for (std::int32_t k = 2; k <= ws.Cmdn; ++k) {
        if (ws.Cmd[k] == 1) CarryOutCommand1(ws, k);
        else if (CarryOutCommand2(ws, k)) return false;
    }
    return true;
}

void BM_Commands(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    auto ws = FullWorkspace();
    SetCommands(*ws, kind);
    if (!CarryOutAll(*ws) || !std::isfinite(ws->picture[kNpmax].P))
        state.SkipWithError("the construction does not complete");
    for (auto _ : state) {
        benchmark::DoNotOptimize(CarryOutAll(*ws));
        benchmark::DoNotOptimize(ws->picture[kNpmax]);
    }
    state.SetLabel(kind == 1 ? "1999 commands 1" : "1 command 1 and 1998 commands 2");
    state.SetItemsProcessed(state.iterations() * (kCmdnmax - 1));
}
BENCHMARK(BM_Commands)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zorvanta
