// Two pictures of one construction: the run at a second L placed by the first run's own fit (its shift, scale and
// centre), so that the first picture stays exactly as drawn and a point's move is its real move in the picture.
// The second run is a ghost under the picture, with an arrow from each ghost to its point if asked for, and a
// table of the moves. The ghost is a view: nothing of it goes into the run's bitmap, its report or OtvetBMP.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "picture/bitmap.h"
#include "picture/drawing.h"
#include "picture/picture.h"
#include "picture/safe_file.h"
#include "run/run.h"

namespace zorvanta {

// The ghost's colour and the arrows', 0x00RRGGBB: a light blue under the black picture, a red for the moves.
inline constexpr std::uint32_t kGhostColour = 0x00A8C4E8;
inline constexpr std::uint32_t kMoveColour = 0x00D04020;
// An arrow's head: its two strokes this long, at 0.45 radians on either side of the arrow (its cosine and sine
// as numbers, so that every machine draws the same head: no libm call).
inline constexpr double kArrowHead = 5.0;
inline constexpr double kArrowCos = 0.9004471023526769;
inline constexpr double kArrowSin = 0.43496553411123023;

// One point's move from its place at the second L (the ghost) to its place in the picture, both by the first fit.
struct Move {
    std::int32_t number = 0;
    std::string label;         // as the point file gives it
    std::int32_t command = 0;  // the first command that builds it
    FittedValue ghost;         // at the second L
    FittedValue point;         // in the picture
    PictureDot ghostDot;       // the ghost's pixel (drawn: on the picture)
    PictureDot pointDot;       // the point's pixel
    double dP = 0.0;           // point − ghost, in the picture's units (pixels)
    double dQ = 0.0;
    double pixels = 0.0;       // the move's length, sqrt(dP² + dQ²), correctly rounded on every machine

    // Whether the move shows as an arrow: its two pixels differ.
    bool Moved() const { return ghostDot.X != pointDot.X || ghostDot.Y != pointDot.Y; }
};

struct Comparison {
    std::int32_t L = 0;   // the picture's
    std::int32_t L2 = 0;  // the ghost's
    // The second run drawn by the first fit: the dots that lie on the picture (the others are cut off), every
    // line (the canvas and the files cut them at the picture's edges), no numbers.
    Picture ghost;
    PictureFit fit;            // the first run's
    std::vector<Move> moves;   // one for each built point, the largest move first (ties in the order of commands)
};

// The comparison of `first`, a run that drew (its picture as drawn on a control of `size`), with `second`, a run of
// the same construction at another L that drew; both kept their points (RunKeep::points). The reason instead when
// either run did not draw or the two runs built different constructions (the files changed between them).
std::variant<Comparison, std::string> Compare(const RunOutcome& first, const RunOutcome& second, PixelSize size);

// The second run of a comparison: the first's request with L's text `lText`, its report kept nowhere, its points
// kept, no bitmap, and its boxes told to `boxShown`.
RunOutcome RunAtSecondL(const RunRequest& first, const std::string& lText,
                        std::function<void(const RunBox&)> boxShown = {});

// The moves as a CSV table: "point,label,dP,dQ,dpixel" and one line for each move in the comparison's order, LF
// line ends; numbers in their shortest exact form, a label quoted when it holds a comma, a quote or a line end.
std::string MovesCsv(const Comparison& comparison);

// An arrow from a ghost to its point, in the picture files' units, with the two ends of its head.
struct MoveArrow {
    std::int32_t number = 0;
    RealPoint from;
    RealPoint to;
    RealPoint head1;
    RealPoint head2;
};
// The arrows of the moves that show (Move::Moved), in the order of the moves.
std::vector<MoveArrow> MoveArrows(const Picture& picture, const Comparison& comparison);

// The overlay's pixels: `bitmap`, the picture's as drawn, wherever it is not white (so that its black pixels stay
// every one), and under it the arrows (with `arrows`) and then the ghost in their colours; the cells of the
// picture's numbers hide what lies under them, as in the picture.
Bitmap OverlayBitmap(const Bitmap& bitmap, const Picture& picture, const Comparison& comparison, bool arrows);

// The overlay as an SVG file: the picture's own SVG file with a layer "ghost" under its four layers (the ghost's
// points and lines, ids prefixed "ghost-") and, with `arrows`, a layer "moves" of the arrows above the ghost and
// under the picture.
std::string EncodeOverlaySvg(const Picture& picture, const Comparison& comparison, bool arrows);
std::optional<std::string> SaveOverlaySvg(const Picture& picture, const Comparison& comparison, bool arrows,
                                          const std::string& path, const FileCalls& calls = FileCalls::System());
std::optional<std::string> SaveMovesCsv(const Comparison& comparison, const std::string& path,
                                        const FileCalls& calls = FileCalls::System());

// The layers of a picture's own SVG file (points, lines and numbers, without the file's head, background and
// end), its ids prefixed with `prefix` and its black drawn in `colour`: a picture drawn under another.
std::string PictureLayersSvg(const Picture& picture, const std::string& prefix, std::uint32_t colour);
// Where `out` is white and `layer` (a black and white drawing of `out`'s size) black, `colour`: a layer drawn
// under what `out` holds.
void PaintUnder(Bitmap& out, const Bitmap& layer, std::uint32_t colour);
// A 0x00RRGGBB colour as SVG writes it: "#rrggbb".
std::string SvgColourText(std::uint32_t rgb);

}  // namespace zorvanta
