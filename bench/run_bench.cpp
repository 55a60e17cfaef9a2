// A whole run at full capacity (2000 points, 2000 commands of both kinds), against the arithmetic of the same
// construction alone. scripts/bench-ratio prints the ratios of these timings.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>

#include "batch/batch_host.h"
#include "construction/commands.h"
#include "run/run.h"
#include "construction/workspace.h"
#include "input/command_file.h"
#include "input/point_file.h"
#include "output/report.h"
#include "platform/bmp_file.h"

namespace zorvanta {
namespace {

// Point i: scattered in front of the viewer, y from 20 to 60, no three in one line.
SpacePoint FullCapacityPoint(int i)
{
    const double t = i;
    return {40.0 * std::sin(t * 1.3), 40.0 + 20.0 * std::sin(t * 0.7), 40.0 * std::cos(t * 2.9)};
}

// Writes Axyz.txt and Cmd.txt of the full-capacity construction in a fresh directory and enters it.
class FullCapacityFiles {
public:
    FullCapacityFiles()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvanta-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);

        std::ofstream points("Axyz.txt", std::ios::binary);
        points << "Full capacity\r\n";
        char line[160];
        for (int i = 1; i <= kNpmax; ++i) {
            const SpacePoint p = FullCapacityPoint(i);
            // Coordinates as people write them: a few decimals.
            std::snprintf(line, sizeof line, "%d %.4f %.4f %.4f point %d\r\n", i, p.x, p.y, p.z, i);
            points << line;
        }
        points << "0 0 0 0\r\n";

        // Even commands: kind 1 from the point before; odd ones: kind 2 from points 1 and 2.
        std::ofstream commands("Cmd.txt", std::ios::binary);
        commands << "Full capacity\r\n1 1\r\n";
        for (int k = 2; k <= kCmdnmax; ++k) {
            if (k % 2 == 0) commands << "1 " << k << ' ' << k - 1 << "\r\n";
            else commands << "2 " << k << " 1 2\r\n";
        }
        commands << "0\r\n";
    }
    ~FullCapacityFiles()
    {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path dir_, previous_;
};

class SilentHost : public BatchHost {
public:
    explicit SilentHost(PixelSize size, bool nomera) : BatchHost("10", nomera, size, sink_) {}

private:
    std::ostringstream sink_;
};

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
            else if (CarryOutCommand2(*ws, k, report, host)) state.SkipWithError("parallel lines");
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
    for (auto _ : state) {
        if (RunConstruction(host) != RunEnd::Drew) state.SkipWithError("the run did not draw");
    }
    state.SetLabel("whole run, report written");
}
BENCHMARK(BM_FullCapacityRun)->Unit(benchmark::kMillisecond);

// The whole run on a 1920 x 1080 picture with numbers, and the picture saved as a BMP file.
void BM_FullCapacityRunPictureBmp(benchmark::State& state)
{
    FullCapacityFiles files;
    SilentHost host({1920, 1080}, true);
    for (auto _ : state) {
        if (RunConstruction(host) != RunEnd::Drew || !host.picture()) state.SkipWithError("the run did not draw");
        if (SaveBmp(*host.picture(), kPictureFileName)) state.SkipWithError("the BMP file was not written");
    }
    state.SetLabel("whole run, 1920x1080 with numbers, BMP written");
}
BENCHMARK(BM_FullCapacityRunPictureBmp)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zorvanta
