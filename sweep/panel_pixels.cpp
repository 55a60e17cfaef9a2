// A sweep panel's pixels at 1 bit each.
#include "sweep/panel_pixels.h"

#include <algorithm>

namespace zorvanta {

// Holds a picture in one of two forms: packed bits when each pixel is kBlack or kWhite, otherwise
// a copy of the bitmap. Whether whole_ is set tells which, and CopyRow hides the difference from
// ToBitmap and pixels(). Packing here and unpacking there must keep the same stride and bit order.
PanelPixels::PanelPixels(const Bitmap& bitmap) : width_(bitmap.width()), height_(bitmap.height())
{
    const bool twoTone = std::all_of(bitmap.pixels().begin(), bitmap.pixels().end(),
                                     [](std::uint32_t pixel) { return pixel == kBlack || pixel == kWhite; });
    if (!twoTone) {
        whole_.emplace(bitmap);
        return;
    }
    bits_.assign(Stride() * static_cast<std::size_t>(height_), 0);
    for (int y = 0; y < height_; ++y) {
        const std::uint32_t* row = bitmap.row(y);
        std::uint8_t* out = bits_.data() + Stride() * static_cast<std::size_t>(y);
        // The bits start at 0, which is white, so just the black pixels are set: x = 10 sets 0x20
        // in byte 1 of its row.
        for (int x = 0; x < width_; ++x)
            if (row[x] == kBlack) out[x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
    }
}

// Stride() reads width_, so width_ and height_ must stay declared before bits_. A negative size
// becomes 0 and copies nothing.
PanelPixels::PanelPixels(int width, int height, const std::uint8_t* bits)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      bits_(bits, bits + Stride() * static_cast<std::size_t>(height_))
{
}

void PanelPixels::CopyRow(int y, std::uint32_t* out) const
{
    if (whole_) {
        std::copy(whole_->row(y), whole_->row(y) + width_, out);
        return;
    }
    const std::uint8_t* row = bits_.data() + Stride() * static_cast<std::size_t>(y);
    for (int x = 0; x < width_; ++x) out[x] = (row[x / 8] & (0x80u >> (x % 8))) ? kBlack : kWhite;
}

Bitmap::Pixels PanelPixels::pixels() const { return ToBitmap().pixels(); }

Bitmap PanelPixels::ToBitmap() const
{
    Bitmap bitmap(width_, height_);
    for (int y = 0; y < height_; ++y) CopyRow(y, bitmap.row(y));
    return bitmap;
}

}  // namespace zorvanta
