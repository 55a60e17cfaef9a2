// The zoomed picture's lines and dots, drawn straight into pixels.
#include "app/zoomed_picture.h"

#include <algorithm>
#include <cmath>

namespace zorvanta {
namespace {

// The least whole number not below x, for 0 <= x < 2^52, without a call to the library.
std::int64_t Ceiling(double x)
{
    const auto whole = static_cast<std::int64_t>(x);
    return whole + (static_cast<double>(whole) < x);
}

void Fill(const ControlPixels& out, PixelSpan columns, PixelSpan rows, std::uint32_t colour)
{
    const std::int64_t x0 = std::max(columns.first, out.left) - out.left;
    const std::int64_t x1 = std::min(columns.end, out.left + out.width) - out.left;
    const std::int64_t y0 = std::max(rows.first, out.top) - out.top;
    const std::int64_t y1 = std::min(rows.end, out.top + out.height) - out.top;
    if (x0 >= x1) return;
    for (std::int64_t y = y0; y < y1; ++y)
        std::fill(out.pixels + y * out.stride + x0, out.pixels + y * out.stride + x1, colour);
}

}  // namespace

void DrawOnePixelLine(const ControlPixels& out, double ax, double ay, double bx, double by, double on, double period)
{
    const bool xMajor = std::abs(bx - ax) >= std::abs(by - ay);
    const double au = xMajor ? ax : ay;
    const double av = xMajor ? ay : ax;
    const double bu = xMajor ? bx : by;
    const double bv = xMajor ? by : bx;
    const double uLow = static_cast<double>(xMajor ? out.left : out.top);
    const double uHigh = uLow + static_cast<double>(xMajor ? out.width : out.height);
    const double vLow = static_cast<double>(xMajor ? out.top : out.left);
    const double vHigh = vLow + static_cast<double>(xMajor ? out.height : out.width);
    const std::int64_t uStride = xMajor ? 1 : out.stride;
    const std::int64_t vStride = xMajor ? out.stride : 1;

    const double u0 = std::floor(au);
    const double u1 = std::floor(bu);
    const bool forward = u1 >= u0;
    const double slope = bu == au ? 0.0 : (bv - av) / (bu - au);  // |slope| <= 1
    const double k = forward ? slope : -slope;                     // v per step
    const double v0 = av + (u0 + 0.5 - au) * slope;                // v at step 0

    // The steps whose u lies in view, then those whose v does, give or take a step.
    double lo = 0.0;
    double hi = std::abs(u1 - u0);
    if (forward) {
        lo = std::max(lo, uLow - u0);
        hi = std::min(hi, uHigh - 1.0 - u0);
    } else {
        lo = std::max(lo, u0 - (uHigh - 1.0));
        hi = std::min(hi, u0 - uLow);
    }
    if (k > 0.0) {
        lo = std::max(lo, std::floor((vLow - v0) / k) - 1.0);
        hi = std::min(hi, std::ceil((vHigh - v0) / k) + 1.0);
    } else if (k < 0.0) {
        lo = std::max(lo, std::floor((vHigh - v0) / k) - 1.0);
        hi = std::min(hi, std::ceil((vLow - v0) / k) + 1.0);
    } else if (v0 < vLow || v0 >= vHigh) {
        return;
    }
    if (!(lo <= hi)) return;

    // v at step i is v0 + k·i whatever part is walked, so a line's pixels do not depend on what is in view. It
    // never falls as i grows while k >= 0 (nor rises while k <= 0), so the steps in view are found at the ends and
    // the walk needs no check.
    auto v = [&](std::int64_t i) { return v0 + k * static_cast<double>(i); };
    auto inView = [&](std::int64_t i) { return v(i) >= vLow && v(i) < vHigh; };
    auto first = static_cast<std::int64_t>(lo);
    auto last = static_cast<std::int64_t>(hi);
    while (first <= last && !inView(first)) ++first;
    while (last >= first && !inView(last)) --last;
    if (first > last) return;

    const std::int64_t uStart = static_cast<std::int64_t>(u0 - uLow);  // step 0's column or row in the block
    const std::int64_t du = forward ? 1 : -1;
    auto walk = [&](std::int64_t from, std::int64_t to) {
        std::uint32_t* pixel = out.pixels + (uStart + du * from) * uStride;
        const std::int64_t step = du * uStride;
        for (std::int64_t i = from; i <= to; ++i, pixel += step)
            pixel[static_cast<std::int64_t>(v(i) - vLow) * vStride] = kInk;
    };
    if (period == 0.0) {
        walk(first, last);
        return;
    }
    // The runs of steps that are on: i - m·period in [0, on) for a whole m.
    for (double m = std::floor(static_cast<double>(first) / period);; m += 1.0) {
        const std::int64_t runFirst = Ceiling(m * period);
        if (runFirst > last) break;
        const std::int64_t runLast = Ceiling(m * period + on) - 1;
        walk(std::max(runFirst, first), std::min(runLast, last));
    }
}

RealPoint PixelCentre(std::int64_t x, std::int64_t y)
{
    return RealPoint{static_cast<double>(x) + 0.5, static_cast<double>(y) + 0.5};
}

PixelSpan CoveredPixels(double from, double to)
{
    // A pixel is covered when its centre lies inside; kept well within 64 bits.
    constexpr double kFar = 4.0e15;
    return {static_cast<std::int64_t>(std::floor(std::clamp(from + 0.5, -kFar, kFar))),
            static_cast<std::int64_t>(std::floor(std::clamp(to + 0.5, -kFar, kFar)))};
}

void DrawZoomedLinesAndDots(const Picture& picture, const ViewZoom& zoom, const ControlPixels& out)
{
    if (out.width <= 0 || out.height <= 0) return;
    const double s = zoom.scale();
    const double on = kDashOn * s;
    const double period = (kDashOn + kDashOff) * s;
    // A line runs between the centres of its ends' pixels, as the bitmap draws it from pixel to pixel, so that it
    // meets its points' squares in their middle at any zoom.
    for (const PictureLine& line : picture.lines) {
        const RealPoint from = PixelCentre(line.fromX, line.fromY);
        const RealPoint to = PixelCentre(line.toX, line.toY);
        DrawOnePixelLine(out, zoom.toControlX(from.x), zoom.toControlY(from.y), zoom.toControlX(to.x),
                         zoom.toControlY(to.y), on, line.kind == LineKind::Solid ? 0.0 : period);
    }

    // The dots, a pixel of the picture each.
    for (const PictureDot& dot : picture.dots) {
        if (!dot.drawn) continue;
        const double x = zoom.toControlX(static_cast<double>(dot.X));
        const double y = zoom.toControlY(static_cast<double>(dot.Y));
        Fill(out, CoveredPixels(x, x + s), CoveredPixels(y, y + s), kInk);
    }
}

}  // namespace zorvanta
