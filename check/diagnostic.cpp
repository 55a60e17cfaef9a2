// Diagnostics as text and as JSON.
#include "check/diagnostic.h"

#include "text/file_name_text.h"
#include "text/json_text.h"

namespace zorvanta {
namespace {

// The file as the diagnostic names it: through the folder, but for the L edit box's text, which lies in none.
std::string FileOf(const Diagnostic& d, std::string_view folder)
{
    std::string out;
    if (!folder.empty() && d.file != kLTextName) {
        out.append(folder);
        // Folders "in" and "in/" both give "in/" before the name.
        if (folder.back() != '/') out += '/';
    }
    // Escaping comes after the joining, so it covers the folder as well as the file name.
    return EscapedText(out + d.file);
}

}  // namespace

const char* SeverityName(Severity severity)
{
    switch (severity) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    case Severity::Note: return "note";
    }
    // Reached only by a value outside the three named ones.
    return "";
}

std::string FormatDiagnostic(const Diagnostic& d, std::string_view folder)
{
    // Gives the form "in/name:3:5: error: text".
    return FileOf(d, folder) + ':' + std::to_string(d.line) + ':' + std::to_string(d.column) + ": " +
           SeverityName(d.severity) + ": " + EscapedText(d.text);
}

std::string DiagnosticsJson(const std::vector<Diagnostic>& diagnostics, std::string_view folder, bool withLines)
{
    std::string out = "[";
    for (std::size_t n = 0; n < diagnostics.size(); ++n) {
        const Diagnostic& d = diagnostics[n];
        // The comma goes before each item but the first, so none trails after the last.
        out += n == 0 ? "\n  {" : ",\n  {";
        out += "\"file\": ";
        out += JsonString(FileOf(d, folder));
        out += ", \"line\": " + std::to_string(d.line) + ", \"column\": " + std::to_string(d.column) +
               ", \"severity\": \"" + SeverityName(d.severity) + "\", \"text\": ";
        // Escaped twice: first as in the plain form, so both show the same text, then for JSON.
        out += JsonString(EscapedText(d.text));
        if (withLines) {
            out += ", \"formatted\": ";
            out += JsonString(FormatDiagnostic(d, folder));
        }
        out += '}';
    }
    // An empty list closes at once as "[]"; otherwise the bracket gets its own line.
    out += diagnostics.empty() ? "]\n" : "\n]\n";
    return out;
}

}  // namespace zorvanta
