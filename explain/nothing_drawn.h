// Why a run drew nothing, in the checker's words: one rule for the batch runner's note, the window's and the page's
// hint, the sweep sheet's word under a panel and the Python module. And the checker's diagnostics as the programs
// print them (text and JSON), printed here only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/check.h"
#include "check/diagnostic.h"
#include "picture/picture_size.h"

namespace zorvanta {

class InputSource;

// The one rule: the first error; but when a warning of the same file comes before it, that warning, which tells how
// the run came to miss what the error names (lines that end in CR alone read as one line). With no error, the first
// warning. Null when the checker found neither.
const Diagnostic* WhyNothingDrawn(const std::vector<Diagnostic>& diagnostics);

// The checker's diagnostics of `input`'s files for a run with this L text and size (what the rule above reads).
std::vector<Diagnostic> CheckedDiagnostics(const InputSource& input, const std::string& lText, PixelSize size);

// The hint over the picture of a run that drew nothing: the why's text, its first letter a capital unless its
// first word names a field ("i1 = 99 …" stays as the file has it), then " — right-click for Problems"; without a
// why, "Nothing drawn — right-click for Problems". UTF-8, escaped by the one rule of printed text.
std::string NothingDrawnHint(const std::vector<Diagnostic>& diagnostics);

// The batch runner's note on standard error after a run that drew no point: "zorvanta-batch: note: the run drew no
// point (WHY as --check prints it); zorvanta-batch --check explains the files line by line", the files named
// through `folder`.
std::string NothingDrawnNote(const std::vector<Diagnostic>& diagnostics, std::string_view folder);

// The why as --check prints it, for the sweep's sheet under a panel whose run ended with a box; empty without one.
std::string NothingDrawnLine(const std::vector<Diagnostic>& diagnostics);

// The diagnostics as --check prints them: one line each, "FILE:LINE:COLUMN: SEVERITY: TEXT\n".
std::string DiagnosticLines(const std::vector<Diagnostic>& diagnostics, std::string_view folder = {});
// As --check --json prints them: DiagnosticsJson (check/diagnostic.h), the one JSON printer.

}  // namespace zorvanta
