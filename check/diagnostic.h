// One diagnostic of the checker, in the form compilers use: FILE:LINE:COLUMN: error|warning|note: TEXT.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorvanta {

enum class Severity { Error, Warning, Note };

// The file name of a diagnostic of the L edit box's text.
inline constexpr const char* kLTextName = "L";

struct Diagnostic {
    std::string file;  // "Axyz.txt", "Cmd.txt", or "L" for the text of the L edit box
    int line = 1;      // lines as the reader counts them: each LF ends one
    int column = 1;    // in bytes, from 1
    Severity severity = Severity::Note;
    std::string text;  // English, UTF-8
    friend bool operator==(const Diagnostic&, const Diagnostic&) = default;
};

const char* SeverityName(Severity severity);

// "FILE:LINE:COLUMN: SEVERITY: TEXT", the file name after `folder` ("DIR/") when one is given (but "L", which is
// no file of the folder). The file's name and the text pass EscapedText: one line of valid UTF-8, whatever bytes the
// files and the folder's name hold.
std::string FormatDiagnostic(const Diagnostic& d, std::string_view folder = {});

// A JSON array of {"file", "line", "column", "severity", "text"}, one object a line: the same names and texts as
// FormatDiagnostic's, so the JSON is valid for any bytes. With `withLines` each object also holds its line as
// FormatDiagnostic prints it, "formatted" (the page lists those).
std::string DiagnosticsJson(const std::vector<Diagnostic>& diagnostics, std::string_view folder = {},
                            bool withLines = false);

}  // namespace zorvanta
