// The canvas of the picture bitmap: the few drawing operations the picture needs, pixel-exact and the same on
// every machine. Everything drawn outside the bitmap is cut off at its edges.
//
// Coordinates are 64-bit: column 0 at the left, row 0 at the top. A point handed to MoveTo, LineTo or TextOut is
// first limited to ±kCanvasCoordinateLimit on each axis; the drawing never comes near that bound (its positions lie
// within about ±2^32), and the bound keeps the line arithmetic exact in 128 bits.
#pragma once

#include <cstdint>
#include <string_view>

#include "picture/bitmap.h"
#include "picture/picture.h"

namespace zorvanta {

inline constexpr std::int64_t kCanvasCoordinateLimit = std::int64_t{1} << 40;

// The dotted pen's pattern: kDotRun pixels black, then kDotRun white, over and over.
inline constexpr int kDotRun = 3;
inline constexpr int kDotPeriod = 2 * kDotRun;

enum class PenStyle {
    Solid,   // every pixel of the line black
    Dotted,  // the dot pattern, counted along the line from its start pixel
};

class Canvas {
public:
    explicit Canvas(Bitmap& bitmap) : bitmap_(bitmap) {}

    Bitmap& bitmap() { return bitmap_; }

    // Sets one pixel; a pixel outside the bitmap is ignored.
    void SetPixel(std::int64_t x, std::int64_t y, std::uint32_t colour);

    void SetPenStyle(PenStyle style) { penStyle_ = style; }
    PenStyle penStyle() const { return penStyle_; }

    // Puts the pen at a point without drawing.
    void MoveTo(std::int64_t x, std::int64_t y);

    // Draws from the pen's position to (x, y) and leaves the pen there. The line covers its start pixel and
    // every pixel of the integer line up to, but not including, its end pixel, so a line from a point to itself
    // draws nothing.
    //
    // The integer line: along the axis of the larger extent n (x when the extents are equal) the line takes n
    // unit steps, pixels i = 0 .. n-1; on the other axis pixel i lies at the exact line's value rounded to the
    // nearest whole number, halves rounded toward the start. These are the pixels of the classic Bresenham
    // walk that starts with the error term 2·minor − major and steps the minor axis when the term is positive.
    //
    // Only the part inside the bitmap is walked: the range of i whose pixels fall inside is computed first, and
    // the walk begins there with the error term that the full walk would have. The pixels, and the dotted
    // pattern's phase (counted from i = 0, the real start pixel), are those of the full walk.
    void LineTo(std::int64_t x, std::int64_t y);

    // Draws decimal digits with the top-left corner of the first cell at (x, y), each character in a
    // kNumberCellWidth × kNumberCellHeight cell that is painted white before its glyph is drawn in black. A
    // character other than a digit leaves its cell white.
    void TextOut(std::int64_t x, std::int64_t y, std::string_view digits);

    // Paints white every pixel of the rectangle left <= x < right, top <= y < bottom that lies in the bitmap
    // (the whiteness copy: the source is ignored).
    void PaintWhite(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);

private:
    Bitmap& bitmap_;
    PenStyle penStyle_ = PenStyle::Solid;
    std::int64_t penX_ = 0;
    std::int64_t penY_ = 0;
};

}  // namespace zorvanta
