// The canvas of the picture bitmap.
#include "picture/canvas.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>

namespace zorvanta {
namespace {

__extension__ typedef __int128 Wide;

std::int64_t Limit(std::int64_t v) { return std::clamp(v, -kCanvasCoordinateLimit, kCanvasCoordinateLimit); }

// Quotient and remainder of num / den for num >= 0 and den > 0. A line on the picture keeps both within 64 bits,
// where the division is several times faster than in 128.
struct Division {
    Wide quotient;
    Wide remainder;
};
Division Divide(Wide num, Wide den)
{
    constexpr Wide kNarrow = std::numeric_limits<std::int64_t>::max();
    if (num <= kNarrow && den <= kNarrow) {
        const auto n = static_cast<std::uint64_t>(num);
        const auto d = static_cast<std::uint64_t>(den);
        return Division{static_cast<Wide>(n / d), static_cast<Wide>(n % d)};
    }
    return Division{num / den, num % den};
}

// Smallest whole number not below num / den, for num >= 0 and den > 0.
Wide CeilDiv(Wide num, Wide den)
{
    const Division d = Divide(num, den);
    return d.remainder > 0 ? d.quotient + 1 : d.quotient;
}

// A line seen along its major axis u (x when the extents are equal) and its minor axis v: pixel i is
// (u0 + su·i, v0 + sv·m(i)) with m(i) = floor((2·i·a + b − 1) / (2·b)), a the minor extent and b the major one.
struct MajorAxisLine {
    bool xMajor;
    std::int64_t u0;
    std::int64_t v0;
    std::int64_t su;
    std::int64_t sv;
    Wide a;
    Wide b;
    std::int64_t uSize;  // the bitmap's size along each axis
    std::int64_t vSize;
};

MajorAxisLine AlongMajorAxis(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::int64_t width,
                             std::int64_t height)
{
    const std::int64_t dx = x1 - x0;
    const std::int64_t dy = y1 - y0;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const std::int64_t du = xMajor ? dx : dy;
    const std::int64_t dv = xMajor ? dy : dx;
    return MajorAxisLine{xMajor,
                         xMajor ? x0 : y0,
                         xMajor ? y0 : x0,
                         du < 0 ? -1 : 1,
                         dv < 0 ? -1 : 1,
                         dv < 0 ? -Wide{dv} : Wide{dv},
                         du < 0 ? -Wide{du} : Wide{du},
                         xMajor ? width : height,
                         xMajor ? height : width};
}

// The steps i = first .. last of a line whose pixels lie in the bitmap.
struct StepRange {
    Wide first;
    Wide last;
};

// None when no pixel of the line lies in the bitmap. The line has b > 0 and the bitmap is not empty.
std::optional<StepRange> InsideSteps(const MajorAxisLine& line)
{
    // Steps whose major coordinate lies in the bitmap.
    Wide first = 0;
    Wide last = line.b - 1;
    if (line.su > 0) {
        first = std::max(first, Wide{-line.u0});
        last = std::min(last, Wide{line.uSize - 1 - line.u0});
    } else {
        first = std::max(first, Wide{line.u0 - line.uSize + 1});
        last = std::min(last, Wide{line.u0});
    }
    if (first > last) return std::nullopt;

    // Minor offsets m whose coordinate lies in the bitmap, then the steps that have them (m is non-decreasing
    // in i, from 0 to at most a).
    const Wide a = line.a;
    const Wide b = line.b;
    const Wide mLow = line.sv > 0 ? Wide{-line.v0} : Wide{line.v0 - line.vSize + 1};
    const Wide mHigh = line.sv > 0 ? Wide{line.vSize - 1 - line.v0} : Wide{line.v0};
    if (mHigh < 0 || mLow > a) return std::nullopt;
    // m(i) >= M  <=>  i >= ceil((2·b·M − b + 1) / (2·a)), for 0 < M <= a.
    if (mLow > 0) first = std::max(first, CeilDiv(2 * b * mLow - b + 1, 2 * a));
    // m(i) <= M  <=>  m(i) < M + 1, for 0 <= M < a.
    if (mHigh < a) last = std::min(last, CeilDiv(2 * b * (mHigh + 1) - b + 1, 2 * a) - 1);
    if (first > last) return std::nullopt;
    return StepRange{first, last};
}

// The walk over the part of a line inside the bitmap, with the error term the full walk has there. Every pixel it
// visits lies in the bitmap, so it writes through one index that moves by a column or a row at each step.
// Coordinates are held within 2^41, so everything here fits 64 bits.
struct PixelWalk {
    std::uint32_t* pixels;
    std::int64_t index;
    std::int64_t rest;  // the error term, 0 <= rest < 2b
    std::int64_t twoA;
    std::int64_t twoB;
    std::int64_t majorStep;
    std::int64_t minorStep;

    // Two steps at once. With the error term r of the first (and a <= b), both carries together are
    // [r + 4a >= 2b] + [r + 4a >= 4b], and the first alone is [r + 2a >= 2b]: neither step waits for the other's
    // error term.
    void Write2(std::uint32_t first, std::uint32_t second)
    {
        const std::int64_t carry = -static_cast<std::int64_t>(rest + twoA >= twoB);
        const std::int64_t t = rest + 2 * twoA;
        const std::int64_t carry1 = -static_cast<std::int64_t>(t >= twoB);
        const std::int64_t carry2 = -static_cast<std::int64_t>(t >= 2 * twoB);
        pixels[index] = first;
        pixels[index + majorStep + (minorStep & carry)] = second;
        index += 2 * majorStep + (minorStep & carry1) + (minorStep & carry2);
        rest = t - (twoB & carry1) - (twoB & carry2);
    }
};

PixelWalk StartWalk(const MajorAxisLine& line, Wide first, std::uint32_t* pixels, std::int64_t width)
{
    const Division start = Divide(2 * first * line.a + line.b - 1, 2 * line.b);
    const std::int64_t u = line.u0 + line.su * static_cast<std::int64_t>(first);
    const std::int64_t v = line.v0 + line.sv * static_cast<std::int64_t>(start.quotient);
    return PixelWalk{pixels,
                     line.xMajor ? v * width + u : u * width + v,
                     static_cast<std::int64_t>(start.remainder),
                     static_cast<std::int64_t>(2 * line.a),
                     static_cast<std::int64_t>(2 * line.b),
                     line.xMajor ? line.su : line.su * width,
                     line.xMajor ? line.sv * width : line.sv};
}

void WalkSolid(PixelWalk walk, std::int64_t count)
{
    std::int64_t step = 0;
    for (; step + 2 <= count; step += 2) walk.Write2(kBlack, kBlack);
    if (step < count) walk.pixels[walk.index] = kBlack;
}

// The dotted pattern for two pixels from any phase: one period, then its first pixel again.
constexpr std::array<std::uint32_t, kDotPeriod + 1> kDots = [] {
    std::array<std::uint32_t, kDotPeriod + 1> dots{};
    for (std::size_t i = 0; i < dots.size(); ++i) dots[i] = i % kDotPeriod < kDotRun ? kBlack : kWhite;
    return dots;
}();

// `phase` is the first pixel's place in the pattern, which counts from the line's start pixel.
void WalkDotted(PixelWalk walk, std::int64_t count, int phase)
{
    std::int64_t step = 0;
    for (; step + 2 <= count; step += 2) {
        walk.Write2(kDots[static_cast<std::size_t>(phase)], kDots[static_cast<std::size_t>(phase) + 1]);
        phase += 2;
        if (phase >= kDotPeriod) phase -= kDotPeriod;
    }
    if (step < count) walk.pixels[walk.index] = kDots[static_cast<std::size_t>(phase)];
}

// The digit glyphs: 7 rows of 5 columns, bit 4 the leftmost column. They stand in rows 2..8 of the 11-row cell,
// in its columns 0..4; column 5 and the rows above and below stay white.
constexpr int kGlyphTop = 2;
constexpr int kGlyphRows = 7;
constexpr int kGlyphColumns = 5;
constexpr std::array<std::array<std::uint8_t, kGlyphRows>, 10> kDigitGlyphs = {{
    {0b01110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110},  // 0
    {0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110},  // 1
    {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111},  // 2
    {0b01110, 0b10001, 0b00001, 0b00110, 0b00001, 0b10001, 0b01110},  // 3
    {0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010},  // 4
    {0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110},  // 5
    {0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110},  // 6
    {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000},  // 7
    {0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110},  // 8
    {0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100},  // 9
}};

}  // namespace

void Canvas::SetPixel(std::int64_t x, std::int64_t y, std::uint32_t colour)
{
    if (x < 0 || y < 0 || x >= bitmap_.width() || y >= bitmap_.height()) return;
    bitmap_.setPixel(static_cast<int>(x), static_cast<int>(y), colour);
}

void Canvas::MoveTo(std::int64_t x, std::int64_t y)
{
    penX_ = Limit(x);
    penY_ = Limit(y);
}

void Canvas::LineTo(std::int64_t x, std::int64_t y)
{
    const std::int64_t x0 = penX_;
    const std::int64_t y0 = penY_;
    penX_ = Limit(x);
    penY_ = Limit(y);

    const MajorAxisLine line = AlongMajorAxis(x0, y0, penX_, penY_, bitmap_.width(), bitmap_.height());
    if (line.b == 0 || line.uSize == 0 || line.vSize == 0) return;
    const std::optional<StepRange> inside = InsideSteps(line);
    if (!inside) return;

    const std::int64_t count = static_cast<std::int64_t>(inside->last - inside->first) + 1;
    const PixelWalk walk = StartWalk(line, inside->first, bitmap_.row(0), bitmap_.width());
    if (penStyle_ == PenStyle::Dotted)
        WalkDotted(walk, count, static_cast<int>(static_cast<std::int64_t>(inside->first) % kDotPeriod));
    else
        WalkSolid(walk, count);
}

void Canvas::TextOut(std::int64_t x, std::int64_t y, std::string_view digits)
{
    std::int64_t left = Limit(x);
    const std::int64_t top = Limit(y);
    for (const char c : digits) {
        PaintWhite(left, top, left + kNumberCellWidth, top + kNumberCellHeight);
        if (c >= '0' && c <= '9') {
            const auto& glyph = kDigitGlyphs[static_cast<std::size_t>(c - '0')];
            for (int row = 0; row < kGlyphRows; ++row) {
                for (int column = 0; column < kGlyphColumns; ++column) {
                    if (glyph[static_cast<std::size_t>(row)] & (1u << (kGlyphColumns - 1 - column)))
                        SetPixel(left + column, top + kGlyphTop + row, kBlack);
                }
            }
        }
        left += kNumberCellWidth;
    }
}

void Canvas::PaintWhite(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
{
    // A bitmap that is still as white as it was made needs no painting: a picture is painted white once.
    if (bitmap_.blank()) return;
    const std::int64_t x0 = std::max<std::int64_t>(left, 0);
    const std::int64_t y0 = std::max<std::int64_t>(top, 0);
    const std::int64_t x1 = std::min<std::int64_t>(right, bitmap_.width());
    const std::int64_t y1 = std::min<std::int64_t>(bottom, bitmap_.height());
    if (x0 >= x1 || y0 >= y1) return;
    const std::uint32_t* first = bitmap_.row(static_cast<int>(y0)) + x0;
    std::fill(bitmap_.row(static_cast<int>(y0)) + x0, bitmap_.row(static_cast<int>(y0)) + x1, kWhite);
    // Wide rows copy the first one, which goes many pixels at a time (a whole picture is cleared before each
    // drawing); a number's narrow cell is quicker filled pixel by pixel.
    const bool wide = x1 - x0 >= 32;
    const auto bytes = static_cast<std::size_t>(x1 - x0) * sizeof(std::uint32_t);
    for (std::int64_t row = y0 + 1; row < y1; ++row) {
        std::uint32_t* pixels = bitmap_.row(static_cast<int>(row));
        if (wide)
            std::memcpy(pixels + x0, first, bytes);
        else
            std::fill(pixels + x0, pixels + x1, kWhite);
    }
}

}  // namespace zorvanta
