// The line walk of the picture canvas: the lines of a full-capacity picture, a third solid and two thirds
// dotted, between points scattered over a 512 x 384 bitmap.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "picture/bitmap.h"
#include "picture/canvas.h"

namespace zorvanta {
namespace {

void BM_CanvasLines(benchmark::State& state)
{
    struct Line { std::int64_t x0, y0, x1, y1; bool dotted; };
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int64_t> x(0, 511);
    std::uniform_int_distribution<std::int64_t> y(0, 383);
    std::vector<Line> lines;
    for (int i = 0; i < 3000; ++i) lines.push_back({x(random), y(random), x(random), y(random), i % 3 != 0});
    Bitmap bitmap(512, 384);
    Canvas canvas(bitmap);
    std::int64_t pixels = 0;
    for (auto _ : state) {
        for (const Line& line : lines) {
            canvas.SetPenStyle(line.dotted ? PenStyle::Dotted : PenStyle::Solid);
            canvas.MoveTo(line.x0, line.y0);
            canvas.LineTo(line.x1, line.y1);
        }
        benchmark::DoNotOptimize(bitmap.row(0));
        for (const Line& line : lines) pixels += std::max(std::abs(line.x1 - line.x0), std::abs(line.y1 - line.y0));
    }
    state.SetItemsProcessed(pixels);
    state.SetLabel("3000 lines in 512x384");
}
BENCHMARK(BM_CanvasLines)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zorvanta
