// Why a run drew nothing.
#include "explain/nothing_drawn.h"

#include <cctype>

#include "input/input_source.h"
#include "text/file_name_text.h"

namespace zorvanta {
namespace {

// Whether the text begins with a word that a hint writes with a capital: a small letter, but not a field's name
// and its value ("i1 = 99 …", "k = 3 …"), which stand as the files and the report spell them.
bool BeginsWithAWord(std::string_view text)
{
    // The empty test must come first, since text[0] is read next. The cast keeps bytes above 127,
    // as in UTF-8 text, from reaching islower as negative values, which is undefined.
    if (text.empty() || !std::islower(static_cast<unsigned char>(text[0]))) return false;
    std::size_t end = 0;
    while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end]))) ++end;
    // For "i1 = 99" the scan stops at 2 and the three characters there are " = ", so the text
    // keeps its small letter. The spaces count: "i1=99" is taken for a word.
    return text.substr(end, 3) != " = ";
}

}  // namespace

const Diagnostic* WhyNothingDrawn(const std::vector<Diagnostic>& diagnostics)
{
    // The outer loop gets no further than the first error, because its body returns either way.
    // The result points into the caller's vector and is valid only while that vector is alive and
    // unchanged.
    for (const Diagnostic& d : diagnostics) {
        if (d.severity != Severity::Error) continue;
        for (const Diagnostic& w : diagnostics) {
            // Comparing addresses stops the search at the error itself, so only warnings listed
            // before it count. With a warning of file A, a warning of file B and an error of file
            // B, the second warning is returned.
            if (&w == &d) break;
            if (w.severity == Severity::Warning && w.file == d.file) return &w;
        }
        return &d;
    }
    for (const Diagnostic& d : diagnostics)
        if (d.severity == Severity::Warning) return &d;
    return nullptr;
}

std::vector<Diagnostic> CheckedDiagnostics(const InputSource& input, const std::string& lText, PixelSize size)
{
    CheckOptions options;
    options.keepValues = false;
    options.lText = lText;
    options.controlSize = size;
    return CheckFiles(input, options).diagnostics;
}

std::string NothingDrawnHint(const std::vector<Diagnostic>& diagnostics)
{
    const Diagnostic* why = WhyNothingDrawn(diagnostics);
    if (!why) return "Nothing drawn \u2014 right-click for Problems";
    std::string text = EscapedText(why->text);
    // Only the first byte of this local copy changes; the diagnostic keeps its own spelling.
    if (BeginsWithAWord(text)) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text + " \u2014 right-click for Problems";
}

std::string NothingDrawnNote(const std::vector<Diagnostic>& diagnostics, std::string_view folder)
{
    std::string note = "zorvanta-batch: note: the run drew no point";
    if (const Diagnostic* why = WhyNothingDrawn(diagnostics)) note += " (" + FormatDiagnostic(*why, folder) + ")";
    return note + "; zorvanta-batch --check explains the files line by line";
}

std::string NothingDrawnLine(const std::vector<Diagnostic>& diagnostics)
{
    const Diagnostic* why = WhyNothingDrawn(diagnostics);
    return why ? FormatDiagnostic(*why) : std::string();
}

std::string DiagnosticLines(const std::vector<Diagnostic>& diagnostics, std::string_view folder)
{
    std::string out;
    // Keeps the order given and ends each line, the last one too, with a newline; no diagnostics
    // give an empty string.
    for (const Diagnostic& d : diagnostics) out += FormatDiagnostic(d, folder) + '\n';
    return out;
}

}  // namespace zorvanta
