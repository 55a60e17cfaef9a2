// A sweep panel's pixels as they wait for the sheet: a picture holds only black and white, so it is kept at 1 bit
// a pixel (1/32 of its bitmap), and a sweep of many large panels does not hold all their bitmaps at once. A picture
// with any other colour is kept whole.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "picture/bitmap.h"

namespace zorvanta {

class PanelPixels {
public:
    explicit PanelPixels(const Bitmap& bitmap);
    // From the packed form: `bits` rows of (width + 7) / 8 bytes, the first pixel in the top bit, 1 for black.
    PanelPixels(int width, int height, const std::uint8_t* bits);

    int width() const { return width_; }
    int height() const { return height_; }
    // Whether the pixels are held at 1 bit each (bits()), else whole (whole()).
    bool packed() const { return !whole_; }
    const std::vector<std::uint8_t>& bits() const { return bits_; }
    const Bitmap* whole() const { return whole_ ? &*whole_ : nullptr; }

    // Row `y` into `out` (width() pixels).
    void CopyRow(int y, std::uint32_t* out) const;
    // Every pixel, row by row, as the bitmap held them.
    Bitmap::Pixels pixels() const;
    Bitmap ToBitmap() const;

private:
    std::size_t Stride() const { return (static_cast<std::size_t>(width_) + 7) / 8; }

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> bits_;
    std::optional<Bitmap> whole_;
};

}  // namespace zorvanta
