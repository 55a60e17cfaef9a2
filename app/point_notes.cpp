// The notes on points.
#include "app/point_notes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace zorvanta {
namespace {

// Windows-1251 from 0x80 to 0xBF; 0xC0..0xFF are А..я in order. 0x98 is unused.
constexpr char16_t kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

bool IsUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t j = 1; j < n; ++j)
            if ((static_cast<unsigned char>(s[i + j]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string FileBytes(const char* name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
    return std::move(bytes).str();
}

// The lines of `bytes` as a line-by-line reader gives them: split at each LF, a CR before it dropped, no line
// after a final LF.
std::vector<std::string> Lines(std::string_view bytes)
{
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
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
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

}  // namespace

InputBytes InputBytes::Read() { return {FileBytes("Axyz.txt"), FileBytes("Cmd.txt")}; }

InputLines InputLines::Parse(const InputBytes& bytes)
{
    InputLines lines;
    // A point record: its number, x, y, z, then the label to the end of the line.
    const std::vector<std::string> points = Lines(bytes.points);
    for (std::size_t i = 1; i < points.size(); ++i) {
        std::istringstream record(points[i]);
        long number = 0;
        std::string x, y, z;
        if (!(record >> number >> x >> y >> z)) continue;
        std::string rest((std::istreambuf_iterator<char>(record)), std::istreambuf_iterator<char>());
        lines.labels[static_cast<std::int32_t>(number)] = Trimmed(rest);
    }
    lines.commandLines = Lines(bytes.commands);
    return lines;
}

std::string DecodeLabel(std::string_view bytes)
{
    if (IsUtf8(bytes)) return std::string(bytes);
    std::string out;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        AppendUtf8(out, c < 0x80 ? c : c >= 0xC0 ? char32_t{0x0410} + (c - 0xC0) : kCp1251High[c - 0x80]);
    }
    return out;
}

std::vector<std::int32_t> PointsNear(const Picture& picture, double x, double y, double radius)
{
    std::vector<std::pair<double, std::int32_t>> near;
    std::set<std::int32_t> seen;
    for (const PictureDot& dot : picture.dots) {
        const double dx = static_cast<double>(dot.X) - x;
        const double dy = static_cast<double>(dot.Y) - y;
        const double d = std::hypot(dx, dy);
        if (dot.drawn && d <= radius && seen.insert(dot.number).second) near.emplace_back(d, dot.number);
    }
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::int32_t> numbers;
    for (const auto& [d, number] : near) numbers.push_back(number);
    return numbers;
}

std::string PointNote(const Picture& picture, const RunDetails& details, const InputLines& lines,
                      std::int32_t number)
{
    std::string note = "Point " + std::to_string(number);
    const auto label = lines.labels.find(number);
    if (label != lines.labels.end() && !label->second.empty()) note += "  " + DecodeLabel(label->second);
    const BuiltPoint* point = details.Find(number);
    if (!point) return note;
    note += "\nx " + Number(point->x) + "  y " + Number(point->y) + "  z " + Number(point->z);
    note += "\nP " + Number(point->P) + "  Q " + Number(point->Q);
    for (const PictureDot& dot : picture.dots)
        if (dot.number == number) {
            note += "  pixel " + std::to_string(dot.X) + ", " + std::to_string(dot.Y);
            break;
        }
    const auto line = static_cast<std::size_t>(point->command);
    if (line < lines.commandLines.size())
        note += "\nCmd.txt line " + std::to_string(line + 1) + ": " + DecodeLabel(Trimmed(lines.commandLines[line]));
    return note;
}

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
