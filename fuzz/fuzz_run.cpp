// Fuzz target: a whole run on two fuzzed files and a fuzzed L text ("L\nAxyz\n@@@@\nCmd").
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "input/command_file.h"
#include "input/point_file.h"
#include "report/report.h"
#include "run/run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zorvanta;
    fuzz::EnterScratchDirectory();
    const fuzz::RunInput input = fuzz::SplitRunInput(std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::WriteFile(kPointFileName, input.points);
    fuzz::WriteFile(kCommandFileName, input.commands);
    fuzz::QuietHost host;
    host.lText = std::string(input.lText);
    const RunEnd end = RunConstruction(host);
    if ((end == RunEnd::FatalInput) != host.ended) std::abort();
    return 0;
}
