// zorvanta-batch --check: the checker's diagnostics of a folder's files on standard output; nothing is written.
#include "batch/check_mode.h"

#include <iostream>
#include <string>

#include "check/check.h"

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
    if (options.json) {
        std::cout << DiagnosticsJson(result.diagnostics, folder);
    } else {
        for (const Diagnostic& d : result.diagnostics) std::cout << FormatDiagnostic(d, folder) << '\n';
    }
    std::cout << std::flush;
    return result.HasError() ? 1 : 0;
}

std::string NothingDrawnNote(const BatchOptions& options, const InputSource& input)
{
    CheckOptions check;
    check.keepValues = false;
    check.lText = options.lText;
    check.controlSize = options.size;
    const CheckResult result = CheckFiles(input, check);
    // The first error says what the run missed; a warning of the same file before it (lines that end in CR alone)
    // says how it came to miss it.
    const Diagnostic* why = nullptr;
    for (const Diagnostic& d : result.diagnostics) {
        if (d.severity != Severity::Error) continue;
        why = &d;
        for (const Diagnostic& w : result.diagnostics) {
            if (&w == &d) break;
            if (w.severity == Severity::Warning && w.file == d.file) {
                why = &w;
                break;
            }
        }
        break;
    }
    std::string note = "zorvanta-batch: note: the run drew no point";
    if (why) note += " (" + FormatDiagnostic(*why, options.folder.value_or("")) + ")";
    return note + "; zorvanta-batch --check explains the files line by line";
}

}  // namespace zorvanta
