// What the window tells about the points of its picture: which points lie under a pixel, the note on a point
// (its number, label, x y z, P Q before the fit, its pixel and the line of "Cmd.txt" that built it), and the
// chain of base points that built it. The label and the line come from the run's built points; only the line's
// text is quoted from the file as the run left it. No toolkit here; the window connects it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input/input_source.h"
#include "picture/picture.h"
#include "run/run_details.h"

namespace zorvanta {

// The bytes of "Cmd.txt" as they stand in the run's input: taken when a run ends, so that the notes quote the
// file the run read, and split into lines only when a note is first wanted.
struct InputBytes {
    std::string commands;

    static InputBytes Read(const InputSource& input);
};

// The lines of "Cmd.txt" that the notes quote (bytes as they stand), split as the run's reader counts them: at each
// LF, a CR before it dropped, no line after a final LF.
struct InputLines {
    std::vector<std::string> commandLines;  // [0] is the title line, line 1

    static InputLines Parse(const InputBytes& bytes);
    // The file as read from `input` now.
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
