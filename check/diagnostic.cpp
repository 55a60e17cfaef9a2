// Diagnostics as text and as JSON.
#include "check/diagnostic.h"

#include <cstdio>

namespace zorvanta {
namespace {

// A JSON string; bytes that are not valid UTF-8 (a label's Windows-1251 letters) become U+FFFD, so that the
// output stays valid JSON.
void AppendJsonString(std::string& out, std::string_view s)
{
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else {
            const int extra = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
            bool valid = extra > 0;
            for (int k = 1; valid && k <= extra; ++k)
                valid = i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
            if (valid) {
                out.append(s.substr(i, extra + 1));
                i += extra + 1;
            } else {
                out += "\\ufffd";
                ++i;
            }
        }
    }
    out += '"';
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
    std::string out;
    if (!folder.empty()) {
        out.append(folder);
        if (folder.back() != '/') out += '/';
    }
    out += d.file + ':' + std::to_string(d.line) + ':' + std::to_string(d.column) + ": " + SeverityName(d.severity) +
           ": " + d.text;
    return out;
}

std::string DiagnosticsJson(const std::vector<Diagnostic>& diagnostics, std::string_view folder)
{
    std::string out = "[";
    for (std::size_t n = 0; n < diagnostics.size(); ++n) {
        const Diagnostic& d = diagnostics[n];
        out += n == 0 ? "\n  {" : ",\n  {";
        std::string file(folder);
        if (!file.empty() && file.back() != '/') file += '/';
        file += d.file;
        out += "\"file\": ";
        AppendJsonString(out, file);
        out += ", \"line\": " + std::to_string(d.line) + ", \"column\": " + std::to_string(d.column) +
               ", \"severity\": \"" + SeverityName(d.severity) + "\", \"text\": ";
        AppendJsonString(out, d.text);
        out += '}';
    }
    out += diagnostics.empty() ? "]\n" : "\n]\n";
    return out;
}

}  // namespace zorvanta
