// The picture files at full capacity (2000 points, 2000 commands, a 1920 x 1080 picture with numbers): each writer
// alone, against the run that feeds them. scripts/bench-ratio prints the ratio.
#include <benchmark/benchmark.h>

#include <functional>
#include <optional>
#include <string>

#include "bench/full_capacity.h"
#include "picture/picture.h"
#include "picture/svg_file.h"
#include "picture_files/picture_files.h"
#include "run/run.h"

namespace zorvanta {
namespace {

// The run that feeds the writers: read, report, commands, fit and drawing, with the picture's data kept.
void BM_FullCapacityRunForFiles(benchmark::State& state)
{
    FullCapacityFiles files;
    SilentHost host({1920, 1080}, true);
    RunRequest request;
    request.host = &host;
    for (auto _ : state) {
        const RunOutcome run = RunConstruction(request);
        if (run.end != RunEnd::Drew) state.SkipWithError("the run did not draw");
        benchmark::DoNotOptimize(run.picture.lines.data());
    }
    state.SetLabel("whole run, 1920x1080 with numbers, picture data kept");
}
BENCHMARK(BM_FullCapacityRunForFiles)->Unit(benchmark::kMillisecond);

// One writer on that run's picture, the file replaced each time.
void TimeWriter(benchmark::State& state, const char* name,
                const std::function<std::optional<std::string>(const Bitmap&, const Picture&)>& save)
{
    FullCapacityFiles files;
    SilentHost host({1920, 1080}, true);
    RunRequest request;
    request.host = &host;
    const RunOutcome run = RunConstruction(request);
    const Picture& picture = run.picture;
    if (run.end != RunEnd::Drew || !host.picture()) {
        state.SkipWithError("the run did not draw");
        return;
    }
    if (picture.dots.size() != 2000 || picture.lines.size() != 2998 || picture.numbers.size() != 2000) {
        state.SkipWithError("not the full picture");
        return;
    }
    for (auto _ : state) {
        if (const auto error = save(*host.picture(), picture)) state.SkipWithError(error->c_str());
    }
    state.SetLabel(std::string(name) + ", 2000 points, 2998 lines, 2000 numbers, 1920x1080");
}

void BM_PngFile(benchmark::State& state)
{
    TimeWriter(state, "PNG", [](const Bitmap& bitmap, const Picture&) { return SavePng(bitmap, "picture.png"); });
}
BENCHMARK(BM_PngFile)->Unit(benchmark::kMillisecond);

void BM_SvgFile(benchmark::State& state)
{
    TimeWriter(state, "SVG", [](const Bitmap&, const Picture& picture) { return SaveSvg(picture, "picture.svg"); });
}
BENCHMARK(BM_SvgFile)->Unit(benchmark::kMillisecond);

void BM_PdfFile(benchmark::State& state)
{
    TimeWriter(state, "PDF", [](const Bitmap&, const Picture& picture) { return SavePdf(picture, "picture.pdf"); });
}
BENCHMARK(BM_PdfFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zorvanta
