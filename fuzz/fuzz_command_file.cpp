// Fuzz target: the command file reader on any bytes, against any number of points.
#include <memory>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "input/command_file.h"
#include "report/report.h"
#include "workspace/command_kind.h"
#include "workspace/workspace.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zorvanta;
    if (size < 2) return 0;
    fuzz::EnterScratchDirectory();
    fuzz::WriteFile(kCommandFileName, std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));
    fuzz::QuietHost host;
    auto ws = std::make_unique<Workspace>();
    ws->Np = (data[0] | data[1] << 8) % (kNpmax + 1);
    Report report(host);
    if (ReadCommands(*ws, report, host) == ReadEnd::FatalStop) {
        if (host.messages == 0) std::abort();  // a fatal stop has shown its box
        return 0;
    }
    // What the later stages rely on.
    if (ws->Cmdn < 0 || ws->Cmdn > ws->Cmdnmax) std::abort();
    for (std::int32_t k = 1; k <= ws->Cmdn; ++k) {
        if (!CommandKindOf(ws->Cmd[k])) std::abort();
        if (ws->i1[k] < 1 || ws->i1[k] > ws->Np) std::abort();
        if (k > 1 && (ws->i2[k] < 1 || ws->i2[k] > ws->Np)) std::abort();
        if (k > 1 && TakesSecondBase(ws->Cmd[k]) && (ws->i3[k] < 1 || ws->i3[k] > ws->Np)) std::abort();
    }
    return 0;
}
