// The picture of a run as data: its points, lines and numbers after the fit, both as the pixels the picture
// bitmap gets and as real positions. The bitmap's canvas draws it, and so does every picture file, so that all of
// them show the same picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorvanta {

// A built point: its number, its fitted P and Q, and its pixel (X, Y) = (min(ceiling(P), W), max(H − ceiling(Q), 0)):
// a point that the fit's rounding leaves a step past the right edge (the top) takes the last column (the top row).
struct PictureDot {
    std::int32_t number = 0;
    double P = 0.0;
    double Q = 0.0;
    std::int64_t X = 0;
    std::int64_t Y = 0;
    // Whether the pixel lies within 0..W by 0..H, the only pixels the drawing sets.
    bool drawn = false;
};

enum class LineKind {
    Solid,   // a command 1: from its base point to the point it builds
    Dotted,  // a command 2: from each of its two base points to the point it builds
};

// A line from a base point to the point a command built.
struct PictureLine {
    std::int32_t command = 0;  // the command's place k in the command table (2..Cmdn)
    LineKind kind = LineKind::Solid;
    std::int32_t from = 0;  // the base point's number
    std::int32_t to = 0;    // the built point's number
    double fromP = 0.0;
    double fromQ = 0.0;
    double toP = 0.0;
    double toQ = 0.0;
    std::int64_t fromX = 0;
    std::int64_t fromY = 0;
    std::int64_t toX = 0;
    std::int64_t toY = 0;
};

// A point's number, drawn in a white cell whose top-left corner lies (dx, dy) from the point's pixel.
struct PictureNumber {
    std::int32_t number = 0;
    std::string text;
    double P = 0.0;  // of its point
    double Q = 0.0;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    std::int64_t X = 0;  // the cell's top-left pixel
    std::int64_t Y = 0;
};

// The cell of one character of a number, as on the picture bitmap: 5 glyph columns and one blank column, 11 rows
// (the font height of the picture's numbers).
inline constexpr int kNumberCellWidth = 6;
inline constexpr int kNumberCellHeight = 11;
// Where a number's cell lies from its point's pixel: kNumberBelow rows below it; kNumberLeft columns to the left
// when the point lies within that many columns of the right edge, and kNumberAbove rows above it (the cell's height
// and 4) when it lies within that many rows of the bottom.
inline constexpr std::int32_t kNumberBelow = 8;
inline constexpr std::int32_t kNumberLeft = 22;
inline constexpr std::int32_t kNumberAbove = 15;
// The vector files draw a number as text of this size, its baseline on this row of the cell, below the digits.
inline constexpr double kNumberFontSize = 11.0;
inline constexpr double kNumberBaseline = 9.0;
// How far beyond the picture's area the vector files still draw a point, line or number.
inline constexpr double kVectorMargin = 2.0;

struct Picture {
    std::int32_t width = 0;   // the picture bitmap's size: the area every picture file shows
    std::int32_t height = 0;
    std::int32_t H = 0;       // the height the fit used (the control's height less 1)
    std::vector<PictureDot> dots;
    std::vector<PictureLine> lines;
    std::vector<PictureNumber> numbers;  // empty without Nomera

    // How many of the points are drawn (inside the picture, as the bitmap sets them).
    int DrawnDots() const
    {
        int drawn = 0;
        for (const PictureDot& d : dots) drawn += d.drawn ? 1 : 0;
        return drawn;
    }
    void clear()
    {
        dots.clear();
        lines.clear();
        numbers.clear();
    }
};

// A position in the picture files' units: pixels of the bitmap as user units (SVG) or points (PDF), x to the right
// and y down from the top-left corner.
struct RealPoint {
    double x = 0.0;
    double y = 0.0;
};

// Where fitted (P, Q) lies in the picture files: (P + 0.5, H − Q + 0.5), so that a whole-number position lies on the
// centre of the pixel the bitmap sets. A value that is not finite (which only a point that no command built can
// hold) takes its pixel's centre instead, as the bitmap does, and every coordinate is kept within ±2^40.
RealPoint RealPosition(const Picture& picture, double P, double Q, std::int64_t X, std::int64_t Y);
RealPoint RealPosition(const Picture& picture, const PictureDot& dot);
RealPoint RealFrom(const Picture& picture, const PictureLine& line);
RealPoint RealTo(const Picture& picture, const PictureLine& line);
// The top-left corner of a number's cell.
RealPoint RealCell(const Picture& picture, const PictureNumber& number);

// The part of a line that lies within `margin` of the picture's area, with `skipped` the length cut off at its
// start (so that a dash pattern keeps its phase). None when no part lies there.
struct VisibleLine {
    RealPoint from;
    RealPoint to;
    double skipped = 0.0;
};
std::optional<VisibleLine> VisiblePart(const Picture& picture, RealPoint from, RealPoint to, double margin);

// The dotted lines' dash pattern in the picture files: 3 units on, 3 units off, from the line's start.
inline constexpr double kDashOn = 3.0;
inline constexpr double kDashOff = 3.0;

}  // namespace zorvanta
