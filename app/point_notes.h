// What the window tells about the points of its picture: which points lie under a pixel, the note on a point
// (its number, label, x y z, P Q before the fit, its pixel and the line of "Cmd.txt" that built it), and the
// chain of base points that built it. No toolkit here; the window connects it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "input/input_source.h"
#include "picture/picture.h"
#include "run/run_details.h"

namespace zorvanta {

// The bytes of "Axyz.txt" and "Cmd.txt" as they stand in the run's input: taken when a run ends, so that the
// notes quote the files the run read, and split into lines only when a note is first wanted.
struct InputBytes {
    std::string points;
    std::string commands;

    static InputBytes Read(const InputSource& input);
};

// The input files' lines that the notes quote: each point's label as its last record in "Axyz.txt" has it, and
// each line of "Cmd.txt" (bytes as they stand).
struct InputLines {
    std::map<std::int32_t, std::string> labels;
    std::vector<std::string> commandLines;  // [0] is the title line; command k stands on line k

    static InputLines Parse(const InputBytes& bytes);
    // Both files as read from `input` now.
    static InputLines Read(const InputSource& input) { return Parse(InputBytes::Read(input)); }
};

// A label's bytes as text: UTF-8 when they are UTF-8, otherwise Windows-1251; returned as UTF-8.
std::string DecodeLabel(std::string_view bytes);

// The numbers of the drawn points whose pixel lies within `radius` pixels of (x, y) in the picture, nearest first.
std::vector<std::int32_t> PointsNear(const Picture& picture, double x, double y, double radius);

// The note on one point, in UTF-8, lines separated by '\n'.
std::string PointNote(const Picture& picture, const RunDetails& details, const InputLines& lines,
                      std::int32_t number);

// The chain that built a point: the point, then the base points of its command, theirs in turn, back to the
// first point; each point once, in the order met.
std::vector<std::int32_t> BaseChain(const RunDetails& details, std::int32_t number);

}  // namespace zorvanta
