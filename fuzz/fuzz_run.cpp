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
    fuzz::QuietHost host;
    fuzz::PrepareRun(data, size, host);
    RunRequest request;
    request.host = &host;
    const RunEnd end = RunConstruction(request).end;
    // A fatal stop has shown its box.
    if (end == RunEnd::FatalInput && host.messages == 0) std::abort();
    return 0;
}
