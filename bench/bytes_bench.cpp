// The run from the files' bytes at full capacity, as the Python module and the page call it: the C++ side of the
// module's ratio in scripts/bench-ratio (bench/python_ratio.py).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/full_capacity.h"
#include "input/input_source.h"
#include "run/run.h"

namespace zorvanta {
namespace {

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Both files of the full-capacity construction, in memory.
BytesInput FullCapacityInput()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvanta-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    const std::filesystem::path dir = pattern;
    WriteFullCapacityFiles(dir);
    BytesInput input(FileBytes(dir / "Axyz.txt"), FileBytes(dir / "Cmd.txt"));
    std::filesystem::remove_all(dir);
    return input;
}

// A whole run from bytes on a 512 x 384 picture without numbers: the report in memory, the picture and the points
// in the result.
void BM_FullCapacityFromBytes(benchmark::State& state)
{
    const BytesInput input = FullCapacityInput();
    RunRequest request;
    request.input = &input;
    request.lText = "7";
    request.report = ReportTo::Memory;
    request.keep.report = true;
    request.keep.points = true;
    for (auto _ : state) {
        RunOutcome result = RunConstruction(request);
        if (result.end != RunEnd::Drew) state.SkipWithError("the run did not draw");
        benchmark::DoNotOptimize(result.report.data());
    }
    state.SetLabel("run from bytes, 512x384");
}
BENCHMARK(BM_FullCapacityFromBytes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zorvanta
