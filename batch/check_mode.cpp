// zorvanta-batch --check: the checker's diagnostics of a folder's files on standard output; nothing is written.
#include "batch/check_mode.h"

#include <iostream>
#include <string>

#include "check/check.h"
#include "explain/nothing_drawn.h"

namespace zorvanta {

int RunCheckMode(const BatchOptions& options, const InputSource& input)
{
    CheckOptions check;
    check.keepValues = false;
    check.lText = options.lText;
    check.controlSize = options.size;  // numbers (--nomera) change nothing that the checker says
    // The folder's files are read where they lie; the diagnostics name them through the folder.
    const std::string folder = options.folder.value_or("");
    const CheckResult result = CheckFiles(input, check);
    std::cout << (options.json ? DiagnosticsJson(result.diagnostics, folder) : DiagnosticLines(result.diagnostics, folder))
              << std::flush;
    return result.HasError() ? kCheckFoundError : kCheckClean;
}

std::string NothingDrawnNote(const BatchOptions& options, const InputSource& input)
{
    return NothingDrawnNote(CheckedDiagnostics(input, options.lText, options.size), options.folder.value_or(""));
}

}  // namespace zorvanta
