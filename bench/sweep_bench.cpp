// The L sweep at full capacity: 32 values of L, 512x384, on two workers, against the same 32 runs one after the
// other in one process as zorvanta-batch -L makes them (each with its report). scripts/bench-ratio prints the ratio
// of their real (wall-clock) times.
#include <benchmark/benchmark.h>

#include <numeric>

#include "bench/full_capacity.h"
#include "run/run.h"
#include "sweep/sweep.h"

namespace zorvanta {
namespace {

std::vector<std::int32_t> SweepValues()
{
    std::vector<std::int32_t> values(32);
    std::iota(values.begin(), values.end(), 1);  // 1 to 32: no L + r meets zero on these walks
    return values;
}

void BM_SweepSingleRuns(benchmark::State& state)
{
    FullCapacityFiles files;
    const std::vector<std::int32_t> values = SweepValues();
    for (auto _ : state) {
        for (const std::int32_t L : values) {
            RunRequest request;
            request.lText = std::to_string(L);
            request.size = {512, 384};
            request.keep.bitmap = false;  // zorvanta-batch -L writes no picture file, and draws no pixels
            const RunOutcome run = RunConstruction(request);
            if (run.end != RunEnd::Drew) state.SkipWithError("a run did not draw");
            benchmark::DoNotOptimize(run.picture.dots.data());
        }
    }
    state.SetLabel("32 single runs, one after the other");
}
BENCHMARK(BM_SweepSingleRuns)->Unit(benchmark::kMillisecond);

// The sweep on `state.range(0)` workers: one shows what a sweep's run costs besides a single run's, two what the
// second core brings.
void BM_SweepWorkers(benchmark::State& state)
{
    FullCapacityFiles files;
    SweepOptions options;
    options.values = SweepValues();
    options.workers = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        const std::vector<SweepPanel> panels = RunSweep(options);
        for (const SweepPanel& panel : panels)
            if (panel.end != RunEnd::Drew) state.SkipWithError("a run did not draw");
        benchmark::DoNotOptimize(panels.data());
    }
    state.SetLabel("a sweep of 32 L");
}
BENCHMARK(BM_SweepWorkers)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zorvanta
