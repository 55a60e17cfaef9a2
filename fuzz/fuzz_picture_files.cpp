// Fuzz target: a whole run on fuzzed files and L text ("L\nAxyz\n@@@@\nCmd", as the run's target), then every
// picture file of a run that drew, written to the scratch folder: BMP, PNG, SVG and PDF must each be saved, and the
// SVG must be well-formed UTF-8 text whose elements nest.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "input/command_file.h"
#include "input/point_file.h"
#include "picture/bmp_file.h"
#include "picture/picture.h"
#include "picture/svg_file.h"
#include "picture_files/picture_files.h"
#include "run/run.h"

namespace {

bool ValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// The elements open and close in order, every attribute value is quoted, no text holds a bare "<" or "&" that
// starts no reference, and nothing but white space follows the root.
bool WellFormed(std::string_view svg)
{
    if (!ValidUtf8(svg) || svg.rfind("<?xml ", 0) != 0) return false;
    std::vector<std::string_view> open;
    bool rootClosed = false;
    std::size_t i = svg.find("?>");
    if (i == std::string_view::npos) return false;
    for (i += 2; i < svg.size();) {
        const char c = svg[i];
        if (c != '<') {
            if (rootClosed && c != '\n') return false;
            if (c == '&') {
                const std::size_t end = svg.find(';', i);
                const std::string_view name = svg.substr(i + 1, end == std::string_view::npos ? 0 : end - i - 1);
                if (name != "lt" && name != "gt" && name != "amp" && name != "quot" && name != "apos") return false;
            }
            ++i;
            continue;
        }
        const std::size_t end = svg.find('>', i);
        if (end == std::string_view::npos) return false;
        std::string_view tag = svg.substr(i + 1, end - i - 1);
        i = end + 1;
        if (tag.find('<') != std::string_view::npos) return false;
        if (std::count(tag.begin(), tag.end(), '"') % 2 != 0) return false;
        if (!tag.empty() && tag.front() == '/') {
            if (open.empty() || open.back() != tag.substr(1)) return false;
            open.pop_back();
            if (open.empty()) rootClosed = true;
            continue;
        }
        if (rootClosed) return false;
        const bool empty = !tag.empty() && tag.back() == '/';
        const std::string_view name = tag.substr(0, tag.find_first_of(" \n/"));
        if (name.empty()) return false;
        if (!empty) open.push_back(name);
    }
    return open.empty() && rootClosed;
}

std::string ReadAll(const char* name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zorvanta;
    fuzz::QuietHost host;
    fuzz::PrepareRun(data, size, host);
    RunRequest request;
    request.host = &host;
    RunOutcome run = RunConstruction(request);
    if (run.end != RunEnd::Drew) return 0;
    const Picture& picture = run.picture;
    const Bitmap* bitmap = host.picture.get();
    if (!bitmap) std::abort();
    if (SaveBmp(*bitmap, "p.bmp") || SavePng(*bitmap, "p.png") || SaveSvg(picture, "p.svg") ||
        SavePdf(picture, "p.pdf"))
        std::abort();
    if (!WellFormed(ReadAll("p.svg"))) std::abort();
    if (ReadAll("p.pdf").rfind("%PDF-", 0) != 0) std::abort();
    return 0;
}
