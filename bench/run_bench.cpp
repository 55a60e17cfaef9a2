// A whole run at full capacity (2000 points, 2000 commands of both kinds), against the arithmetic of the same
// construction alone. scripts/bench-ratio prints the ratios of these timings.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/full_capacity.h"
#include "construction/commands.h"
#include "input/command_file.h"
#include "input/point_file.h"
#include "picture/bmp_file.h"
#include "report/report.h"
#include "run/run.h"
#include "workspace/workspace.h"

namespace zorvanta {
namespace {

// The commands alone, on the workspace the readers fill from the same files.
void BM_FullCapacityArithmetic(benchmark::State& state)
{
    FullCapacityFiles files;
    SilentHost host({512, 384}, false);
    Report report(host);
    auto ws = std::make_unique<Workspace>();
    ReadPoints(*ws, report, host);
    ReadCommands(*ws, report, host);
    ws->Ld = 10.0;
    if (ws->Cmdn != kCmdnmax) state.SkipWithError("the command file was not read whole");
    for (auto _ : state) {
        ws->picture[ws->i1[1]] = {0.0, 0.0};
        for (std::int32_t k = 2; k <= ws->Cmdn; ++k) {
            if (ws->Cmd[k] == 1) CarryOutCommand1(*ws, k);
            else if (CarryOutCommand2(*ws, k)) state.SkipWithError("parallel lines");
        }
        benchmark::DoNotOptimize(ws->picture[kNpmax]);
    }
    state.SetLabel("2000 commands, arithmetic only");
}
BENCHMARK(BM_FullCapacityArithmetic)->Unit(benchmark::kMillisecond);

// The whole run: read, report, commands, fit and drawing on a 512 x 384 picture without numbers. As in the
// window, the picture bitmap is made by the first run and every later press of PUSK draws into it again.
void BM_FullCapacityRun(benchmark::State& state)
{
    FullCapacityFiles files;
    SilentHost host({512, 384}, false);
    RunRequest request;
    request.host = &host;
    for (auto _ : state) {
        if (RunConstruction(request).end != RunEnd::Drew) state.SkipWithError("the run did not draw");
    }
    state.SetLabel("whole run, report written");
}
BENCHMARK(BM_FullCapacityRun)->Unit(benchmark::kMillisecond);

// The whole run on a 1920 x 1080 picture with numbers, and the picture saved as a BMP file.
void BM_FullCapacityRunPictureBmp(benchmark::State& state)
{
    FullCapacityFiles files;
    SilentHost host({1920, 1080}, true);
    RunRequest request;
    request.host = &host;
    for (auto _ : state) {
        if (RunConstruction(request).end != RunEnd::Drew || !host.picture())
            state.SkipWithError("the run did not draw");
        if (SaveBmp(*host.picture(), kPictureFileName)) state.SkipWithError("the BMP file was not written");
    }
    state.SetLabel("whole run, 1920x1080 with numbers, BMP written");
}
BENCHMARK(BM_FullCapacityRunPictureBmp)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zorvanta
