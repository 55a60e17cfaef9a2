// Diagnostics as text and as JSON.
#include "check/diagnostic.h"

#include "text/file_name_text.h"

namespace zorvanta {
namespace {

// A JSON string of text already escaped (EscapedText): valid UTF-8 without control characters, so that only the
// quote and the backslash remain to be escaped.
void AppendJsonString(std::string& out, std::string_view escaped)
{
    out += '"';
    for (const char c : escaped) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

// The file as the diagnostic names it: through the folder, but for the L edit box's text, which lies in none.
std::string FileOf(const Diagnostic& d, std::string_view folder)
{
    std::string out;
    if (!folder.empty() && d.file != kLTextName) {
        out.append(folder);
        if (folder.back() != '/') out += '/';
    }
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
    return "";
}

std::string FormatDiagnostic(const Diagnostic& d, std::string_view folder)
{
    return FileOf(d, folder) + ':' + std::to_string(d.line) + ':' + std::to_string(d.column) + ": " +
           SeverityName(d.severity) + ": " + EscapedText(d.text);
}

std::string DiagnosticsJson(const std::vector<Diagnostic>& diagnostics, std::string_view folder, bool withLines)
{
    std::string out = "[";
    for (std::size_t n = 0; n < diagnostics.size(); ++n) {
        const Diagnostic& d = diagnostics[n];
        out += n == 0 ? "\n  {" : ",\n  {";
        out += "\"file\": ";
        AppendJsonString(out, FileOf(d, folder));
        out += ", \"line\": " + std::to_string(d.line) + ", \"column\": " + std::to_string(d.column) +
               ", \"severity\": \"" + SeverityName(d.severity) + "\", \"text\": ";
        AppendJsonString(out, EscapedText(d.text));
        if (withLines) {
            out += ", \"formatted\": ";
            AppendJsonString(out, FormatDiagnostic(d, folder));
        }
        out += '}';
    }
    out += diagnostics.empty() ? "]\n" : "\n]\n";
    return out;
}

}  // namespace zorvanta
