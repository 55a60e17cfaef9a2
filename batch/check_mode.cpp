// zorvanta-batch --check: the checker's diagnostics of a folder's files on standard output; nothing is written.
#include "batch/check_mode.h"

#include <iostream>
#include <string>

#include "check/check.h"

namespace zorvanta {

int RunCheckMode(const BatchOptions& options)
{
    CheckOptions check;
    check.keepValues = false;
    check.lText = options.lText;
    check.controlSize = options.size;  // numbers (--nomera) change nothing that the checker says
    // The folder's files are read where they lie; the diagnostics name them through the folder.
    const std::string folder = options.folder.value_or("");
    const CheckResult result = CheckFiles(check);
    if (options.json) {
        std::cout << DiagnosticsJson(result.diagnostics, folder);
    } else {
        for (const Diagnostic& d : result.diagnostics) std::cout << FormatDiagnostic(d, folder) << '\n';
    }
    std::cout << std::flush;
    return result.HasError() ? 1 : 0;
}

}  // namespace zorvanta
