// The zoomed picture's one-pixel lines and its dots, drawn straight into pixels: a painter's pen walks a long line
// pixel by pixel at several times the cost, and at full capacity the lines in view are millions of pixels. No
// toolkit here; the picture control puts the pixels on screen and draws the numbers over them.
#pragma once

#include <cstdint>

#include "app/view_zoom.h"
#include "picture/picture.h"

namespace zorvanta {

// Black as the block holds it: 0xAARRGGBB, opaque.
inline constexpr std::uint32_t kInk = 0xFF000000u;

// A block of 0xAARRGGBB pixels that shows control pixels left <= x < left + width, top <= y < top + height;
// row y - top starts at pixels + (y - top) * stride.
struct ControlPixels {
    std::uint32_t* pixels = nullptr;
    std::int64_t stride = 0;
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// The control pixels whose centres lie in the rectangle [left, right) x [top, bottom): the columns and rows a
// filled rectangle of those real edges covers.
struct PixelSpan {
    std::int64_t first = 0;
    std::int64_t end = 0;  // one past the last
};
PixelSpan CoveredPixels(double from, double to);

// The centre of the picture's pixel (x, y), in picture units: where the bitmap's lines to that pixel run.
RealPoint PixelCentre(std::int64_t x, std::int64_t y);

// Draws in black the line from control point a to b, one pixel wide, where `out` shows it: along its longer axis
// it covers every pixel from a's to b's; on the other axis, the pixel the exact line passes through at the
// middle of that step. With `period` > 0 it is dashed: a pixel is drawn only while its count of steps from a's,
// modulo `period`, is below `on`. Only the steps in view are walked, and each gives the pixel and the dash the
// whole line would have there.
void DrawOnePixelLine(const ControlPixels& out, double ax, double ay, double bx, double by, double on, double period);

// Draws over `out` (which the caller has made white where the picture's area is) what it shows of the zoomed
// picture: its lines one pixel wide (the dotted ones kDashOn·scale pixels on and kDashOff·scale off, counted along
// the line's longer axis from its start, as the bitmap counts its dots), then the dots as squares of the zoom's
// size. Only the pixels inside `out` are visited, so the cost follows what is in view.
void DrawZoomedLinesAndDots(const Picture& picture, const ViewZoom& zoom, const ControlPixels& out);

}  // namespace zorvanta
