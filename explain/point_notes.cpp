// The notes on points.
#include "explain/point_notes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "input/command_file.h"
#include "input/input_source.h"
#include "report/meanings.h"
#include "workspace/command_kind.h"

namespace zorvanta {
namespace {

// The lines of `bytes` as a line-by-line reader gives them: split at each LF, a CR before it dropped, no line
// after a final LF.
std::vector<std::string> Lines(std::string_view bytes)
{
    std::vector<std::string> lines;
    // Ending when no bytes are left is what gives no extra line after a final LF: "a\r\nb\n" gives
    // "a" and "b", while "\n\n" gives two empty lines.
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        // Without an LF the rest is the last line and all of it is removed. npos + 1 would wrap to
        // 0, remove nothing and loop forever.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
    return lines;
}

std::string Trimmed(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t");
    // A line of only blanks and tabs gives an empty string. Past this test a kept character
    // exists, so the search from the end finds one too.
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return std::string(s.substr(first, last - first + 1));
}

std::string Number(double value, int digits)
{
    char text[64];
    // `digits` counts significant digits, not decimals: with 6, 1234567 is written as 1.23457e+06.
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

const PictureDot* DotOf(const Picture& picture, std::int32_t number)
{
    for (const PictureDot& dot : picture.dots)
        if (dot.number == number) return &dot;
    return nullptr;
}

}  // namespace

// Read as the run reads it: only a regular file, never waiting on a pipe.
InputBytes InputBytes::Read(const InputSource& input) { return {ReadWhole(input, kCommandFileName).bytes}; }

InputLines InputLines::Parse(const InputBytes& bytes) { return {Lines(bytes.commands)}; }

std::string DecodeLabel(std::string_view bytes) { return ReportLineToUtf8(bytes); }

std::vector<std::int32_t> PointsAt(const Picture& picture, double x, double y, double reach)
{
    std::vector<std::pair<double, std::int32_t>> near;
    std::set<std::int32_t> seen;
    for (const PictureDot& dot : picture.dots) {
        const double d = std::hypot(static_cast<double>(dot.X) - x, static_cast<double>(dot.Y) - y);
        // The insert stands last so that a number is marked as seen only by a drawn dot within
        // reach; a far dot does not hide a nearer one of the same number. Among several within
        // reach, the first in the picture's order sets the distance. A dot 3 across and 4 down is
        // at distance 5, outside the default reach of 4.
        if (dot.drawn && d <= reach && seen.insert(dot.number).second) near.emplace_back(d, dot.number);
    }
    // Only distances are compared, so the stable sort is what keeps ties in the order drawn.
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::int32_t> numbers;
    numbers.reserve(near.size());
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
    note += "\nx " + Number(point->x, 6) + "  y " + Number(point->y, 6) + "  z " + Number(point->z, 6);
    note += "\nP " + Number(point->P, 6) + "  Q " + Number(point->Q, 6);
    if (const PictureDot* dot = DotOf(picture, number))
        note += "  pixel " + std::to_string(dot->X) + ", " + std::to_string(dot->Y);
    // A negative line turns into a huge unsigned value and fails the upper test below, and 0 fails
    // the lower one, so the quote is left out instead of indexing outside the lines.
    const auto line = static_cast<std::size_t>(point->line);
    if (line >= 1 && line <= lines.commandLines.size())
        note += "\nCmd.txt line " + std::to_string(line) + ": " + DecodeLabel(Trimmed(lines.commandLines[line - 1]));
    return note;
}

std::string PointTip(const Picture& picture, const RunDetails& details, std::int32_t number)
{
    const BuiltPoint* p = details.Find(number);
    if (!p) return {};
    std::string tip = "point " + std::to_string(number);
    if (!p->label.empty()) tip += " " + DecodeLabel(p->label);
    tip += "\n x y z " + Number(p->x, 10) + " " + Number(p->y, 10) + " " + Number(p->z, 10);
    tip += "\n P Q " + Number(p->P, 10) + " " + Number(p->Q, 10) + " (before the fit)";
    const PictureDot* dot = DotOf(picture, number);
    // When the picture holds no dot of this number, the pixel kept with the built point is shown
    // instead; PointNote leaves the pixel out in that case.
    tip += "\n pixel " + std::to_string(dot ? dot->X : p->X) + ", " + std::to_string(dot ? dot->Y : p->Y);
    const std::string where = "Cmd.txt line " + std::to_string(p->line);
    // Command 1 builds the first point, so no kind or base points are listed for it.
    if (p->command == 1) {
        tip += "\n built by the first point (" + where + ")";
    } else {
        // The command's record as Cmd.txt has it: its kind, the point, and its base points (the second where its
        // kind takes one).
        tip += "\n built by command " + std::to_string(p->command) + " (" + where + "): " + std::to_string(p->kind) +
               " " + std::to_string(number) + " " + std::to_string(p->base1);
        if (TakesSecondBase(p->kind)) tip += " " + std::to_string(p->base2);
    }
    return tip;
}

std::vector<std::int32_t> BaseChain(const RunDetails& details, std::int32_t number)
{
    // Holds pointers into details.points, which must not change during the walk.
    std::unordered_map<std::int32_t, const BuiltPoint*> byNumber;
    // A number built again: its last command, the one whose point the picture shows last.
    for (const BuiltPoint& p : details.points) byNumber[p.number] = &p;
    std::vector<std::int32_t> chain;
    std::set<std::int32_t> seen;
    // A queue gives the breadth-first order. If 5 is built on 3 and 2, 3 on 2 and 1, and 2 on 1,
    // the chain is 5, 3, 2, 1.
    std::deque<std::int32_t> todo{number};
    while (!todo.empty()) {
        const std::int32_t n = todo.front();
        todo.pop_front();
        // 0 stands for no base point. The `seen` test drops a base shared by several points and
        // also ends the walk if bases refer to each other in a circle.
        if (n == 0 || !seen.insert(n).second) continue;
        const auto found = byNumber.find(n);
        // A number without a built point is passed over, which makes the chain empty when it is
        // the starting number.
        if (found == byNumber.end()) continue;
        chain.push_back(n);
        // Both bases are queued whatever the command's kind; a 0 is dropped when its turn comes.
        todo.push_back(found->second->base1);
        todo.push_back(found->second->base2);
    }
    return chain;
}

}  // namespace zorvanta
