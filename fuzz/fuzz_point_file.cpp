// Fuzz target: the point file reader on any bytes.
#include <memory>
#include <string_view>

#include "arithmetic/run_error.h"
#include "fuzz/fuzz_support.h"
#include "input/point_file.h"
#include "report/report.h"
#include "workspace/workspace.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zorvanta;
    fuzz::EnterScratchDirectory();
    fuzz::WriteFile(kPointFileName, std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::QuietHost host;
    auto ws = std::make_unique<Workspace>();
    Report report(host);  // not created: lines are formatted, then dropped
    try {
        const ReadEnd end = ReadPoints(*ws, report, host);
        // A fatal stop has shown its box.
        if (end == ReadEnd::FatalStop && host.messages == 0) std::abort();
        if (ws->Np < 0 || ws->Np > ws->Npmax) std::abort();
    } catch (const RunError&) {
        // A coordinate beyond the range of a double ends the run; that is a defined way out.
    }
    return 0;
}
