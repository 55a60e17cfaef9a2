// The report "Otvet.txt" decoded for reading, once for every reader of it in this program (the window's Report
// view, the Python module).
//
// The line rule: the bytes are split at each LF, and a CR just before an LF is dropped with it; the bytes after the
// last LF make a last line when there are any. The run ends every line of the report with CR LF, so each of its
// lines is one line here; a lone CR stays in its line. Each line is decoded as ReportLineToUtf8 decodes it: as
// UTF-8 when its bytes are that (a label written so), else from Windows-1251.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvanta {

struct DecodedReport {
    std::vector<std::string> lines;  // UTF-8, without their line ends
    bool endsWithLineEnd = false;    // whether the bytes end with an LF

    // The place of the first error or warning line (IsReportProblemLine); none when the report has none.
    std::optional<std::size_t> FirstProblem() const;
    // The lines joined by LF, with an LF after the last when the bytes end with one.
    std::string Joined() const;
};

DecodedReport DecodeReport(std::string_view bytes);

}  // namespace zorvanta
