// The report decoded for reading.
#include "report/report_text.h"

#include "report/meanings.h"

namespace zorvanta {

// Cuts the report's bytes into UTF-8 lines, which the two methods then search and rejoin.
DecodedReport DecodeReport(std::string_view bytes)
{
    DecodedReport text;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        text.lines.push_back(ReportLineToUtf8(line));
        // Set anew for each line, so the last one decides; empty input leaves it false.
        text.endsWithLineEnd = end != std::string_view::npos;
        // Without the npos case, end + 1 would wrap to 0 and the loop would never finish.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
    return text;
}

std::optional<std::size_t> DecodedReport::FirstProblem() const
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (IsReportProblemLine(lines[i])) return i;
    return std::nullopt;
}

std::string DecodedReport::Joined() const
{
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The LF goes between lines, so "a", "b" gives "a\nb" before any final LF.
        if (i) joined += '\n';
        joined += lines[i];
    }
    if (endsWithLineEnd) joined += '\n';
    return joined;
}

}  // namespace zorvanta
