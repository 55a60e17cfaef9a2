// What the explain layer says of one run, as JSON on standard output, for the tests that hold the window, the page's
// module and the Python module to it (tests/explain/same_words.py, web/tests/same_bits.py):
//   explain_words AXYZ CMD L WIDTHxHEIGHT      (a file named "-" is missing)
// prints {"drew": bool, "hint": the window's hint or "", "points": [{"n", "X", "Y", "pick", "note", "tip",
// "chain"}...]} for each drawn dot of the picture, in the picture's order.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "explain/nothing_drawn.h"
#include "explain/point_notes.h"
#include "input/input_source.h"
#include "picture/picture_size.h"
#include "run/run.h"
#include "text/json_text.h"

namespace {

std::optional<std::string> FileBytes(const std::string& path)
{
    if (path == "-") return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Json(const std::string& text) { return zorvanta::JsonString(text); }

std::string Numbers(const std::vector<std::int32_t>& numbers)
{
    std::string out = "[";
    for (std::size_t k = 0; k < numbers.size(); ++k) out += (k ? "," : "") + std::to_string(numbers[k]);
    return out + "]";
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace zorvanta;
    if (argc != 5) {
        std::cerr << "usage: explain_words AXYZ CMD L WIDTHxHEIGHT\n";
        return 2;
    }
    const std::optional<std::string> points = FileBytes(argv[1]);
    const std::optional<std::string> commands = FileBytes(argv[2]);
    const auto size = ParsePictureSize(argv[4]);
    if (!size) return 2;
    const BytesInput input(points, commands);
    RunRequest request;
    request.input = &input;
    request.lText = argv[3];
    request.size = *size;
    request.keep.points = true;
    request.keep.bitmap = false;
    const RunOutcome run = RunConstruction(request);
    const bool drew = run.DrewAPoint();
    const std::string hint = drew ? std::string() : NothingDrawnHint(CheckedDiagnostics(input, argv[3], *size));
    const InputLines lines = InputLines::Parse(std::string_view(commands.value_or("")));
    std::string out = "{\"drew\":" + std::string(drew ? "true" : "false") + ",\"hint\":" + Json(hint) + ",\"points\":[";
    bool first = true;
    if (run.end == RunEnd::Drew) {
        for (const PictureDot& dot : run.picture.dots) {
            if (!dot.drawn) continue;
            out += first ? "" : ",";
            first = false;
            out += "{\"n\":" + std::to_string(dot.number) + ",\"X\":" + std::to_string(dot.X) + ",\"Y\":" +
                   std::to_string(dot.Y) + ",\"pick\":" +
                   Numbers(PointsAt(run.picture, static_cast<double>(dot.X), static_cast<double>(dot.Y))) +
                   ",\"note\":" + Json(PointNote(run.picture, run.details, lines, dot.number)) +
                   ",\"tip\":" + Json(PointTip(run.picture, run.details, dot.number)) +
                   ",\"chain\":" + Numbers(BaseChain(run.details, dot.number)) + "}";
        }
    }
    std::cout << out << "]}\n";
    return 0;
}
