// What a run tells about the points of its picture: which points a position picks, the note on a point (its number,
// label, x y z, P Q before the fit, its pixel and the line of "Cmd.txt" that built it), and the chain of base points
// that built it. The label and the line come from the run's built points; only the line's text is quoted from the
// file as the run read it. Every program that explains a picture (the window, the page, the Python module) asks here.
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
    static InputLines Parse(std::string_view commands) { return Parse(InputBytes{std::string(commands)}); }
    // The file as read from `input` now.
    static InputLines Read(const InputSource& input) { return Parse(InputBytes::Read(input)); }
};

// A label's bytes as text: UTF-8 when they are UTF-8, otherwise Windows-1251; returned as UTF-8.
std::string DecodeLabel(std::string_view bytes);

// How far from a point's pixel a position still picks it, in the picture's pixels at scale 1.
inline constexpr double kPickReach = 4.0;

// The one rule of which points a position picks: the numbers of the drawn points whose pixel lies within `reach`
// pixels of (x, y) in the picture (a true distance), nearest first (ties in the order drawn), each number once.
std::vector<std::int32_t> PointsAt(const Picture& picture, double x, double y, double reach = kPickReach);

// The note on one point, in UTF-8, lines separated by '\n': "Point N  LABEL", "x X  y Y  z Z",
// "P P  Q Q  pixel X, Y", "Cmd.txt line K: THE LINE". Only "Point N" for a number the run did not build.
std::string PointNote(const Picture& picture, const RunDetails& details, const InputLines& lines,
                      std::int32_t number);

// The same note in the words of the page's tooltip: "point N LABEL", " x y z X Y Z", " P Q P Q (before the fit)",
// " pixel X, Y", " built by the first point (Cmd.txt line K)" or " built by command C (Cmd.txt line K): 1 N B"
// (2 N B1 B2). Empty for a number the run did not build.
std::string PointTip(const Picture& picture, const RunDetails& details, std::int32_t number);

// The chain that built a point: the point, then the base points of its command, theirs in turn (breadth first),
// back to the first point; each point once, in the order met. Empty for a number the run did not build.
std::vector<std::int32_t> BaseChain(const RunDetails& details, std::int32_t number);

}  // namespace zorvanta
