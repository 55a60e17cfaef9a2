// The notes on points.
#include "app/point_notes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "input/command_file.h"
#include "input/input_source.h"
#include "report/meanings.h"

namespace zorvanta {
namespace {

// The lines of `bytes` as a line-by-line reader gives them: split at each LF, a CR before it dropped, no line
// after a final LF.
std::vector<std::string> Lines(std::string_view bytes)
{
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        // With no LF left, end is npos and substr takes the rest, so a last line without an LF is
        // kept too. The bytes "a\r\n\nb" give "a", an empty line and "b".
        std::string_view line = bytes.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
    return lines;
}

std::string Trimmed(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return std::string(s.substr(first, last - first + 1));
}

std::string Number(double value)
{
    char text[64];
    // Six significant digits: 0.5 stays 0.5, and 1234567 becomes 1.23457e+06.
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

}  // namespace

// Read as the run reads it: only a regular file, never waiting on a pipe.
InputBytes InputBytes::Read(const InputSource& input) { return {ReadWhole(input, kCommandFileName).bytes}; }

InputLines InputLines::Parse(const InputBytes& bytes) { return {Lines(bytes.commands)}; }

std::string DecodeLabel(std::string_view bytes) { return ReportLineToUtf8(bytes); }

std::vector<std::int32_t> PointsNear(const Picture& picture, double x, double y, double radius)
{
    std::vector<std::pair<double, std::int32_t>> near;
    std::set<std::int32_t> seen;
    for (const PictureDot& dot : picture.dots) {
        const double dx = static_cast<double>(dot.X) - x;
        const double dy = static_cast<double>(dot.Y) - y;
        const double d = std::hypot(dx, dy);
        // A number enters `seen` only when its dot is drawn and in reach, so a dot that fails
        // either test does not hide a later one of the same number. The radius itself counts as in
        // reach: an offset of (3, 4) is taken at radius 5.
        if (dot.drawn && d <= radius && seen.insert(dot.number).second) near.emplace_back(d, dot.number);
    }
    // Dots at the same distance keep their order in the picture.
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::int32_t> numbers;
    for (const auto& [d, number] : near) numbers.push_back(number);
    return numbers;
}

std::string PointNote(const Picture& picture, const RunDetails& details, const InputLines& lines,
                      std::int32_t number)
{
    std::string note = "Point " + std::to_string(number);
    const BuiltPoint* point = details.Find(number);
    if (!point) return note;
    if (!point->label.empty()) note += "  " + DecodeLabel(point->label);
    note += "\nx " + Number(point->x) + "  y " + Number(point->y) + "  z " + Number(point->z);
    note += "\nP " + Number(point->P) + "  Q " + Number(point->Q);
    for (const PictureDot& dot : picture.dots)
        if (dot.number == number) {
            note += "  pixel " + std::to_string(dot.X) + ", " + std::to_string(dot.Y);
            break;
        }
    const auto line = static_cast<std::size_t>(point->line);
    if (line >= 1 && line <= lines.commandLines.size())
        note += "\nCmd.txt line " + std::to_string(line) + ": " + DecodeLabel(Trimmed(lines.commandLines[line - 1]));
    return note;
}

// Walks breadth first through a queue: if 5 is built on 3 and 2, 3 on 2 and 1, and 2 on 1, the
// chain is 5, 3, 2, 1. A starting number that no built point has gives an empty chain.
std::vector<std::int32_t> BaseChain(const RunDetails& details, std::int32_t number)
{
    std::unordered_map<std::int32_t, const BuiltPoint*> byNumber;
    for (const BuiltPoint& p : details.points) byNumber[p.number] = &p;
    std::vector<std::int32_t> chain;
    std::set<std::int32_t> seen;
    std::vector<std::int32_t> todo{number};
    while (!todo.empty()) {
        const std::int32_t n = todo.front();
        todo.erase(todo.begin());
        // 0 is passed over as no base point. Numbers already met are passed over too, which also
        // ends the walk if base points should refer to each other in a circle.
        if (n == 0 || !seen.insert(n).second) continue;
        const auto found = byNumber.find(n);
        if (found == byNumber.end()) continue;
        chain.push_back(n);
        todo.push_back(found->second->base1);
        todo.push_back(found->second->base2);
    }
    return chain;
}

}  // namespace zorvanta
