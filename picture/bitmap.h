// The picture bitmap: a plain buffer of 32-bit pixels that the drawing paints, the window shows and
// "OtvetBMP" saves. Pixels are 0x00RRGGBB with the top byte always 0 (whoever writes through row() keeps it so);
// row 0 is the top row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "picture/picture_memory.h"
#include "picture/picture_surface.h"

namespace zorvanta {

inline constexpr std::uint32_t kWhite = 0x00FFFFFF;
inline constexpr std::uint32_t kBlack = 0x00000000;

class Bitmap {
public:
    using Pixels = std::vector<std::uint32_t, PictureMemory<std::uint32_t>>;

    Bitmap(int width, int height) : width_(width < 0 ? 0 : width), height_(height < 0 ? 0 : height),
        pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kWhite) {}

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    std::uint32_t pixel(int x, int y) const { return pixels_[index(x, y)]; }
    // The top byte is always 0: the BMP file writes rows as they are held.
    void setPixel(int x, int y, std::uint32_t colour)
    {
        blank_ = false;
        pixels_[index(x, y)] = colour & 0x00FFFFFFu;
    }
    const std::uint32_t* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    std::uint32_t* row(int y)
    {
        blank_ = false;
        return pixels_.data() + static_cast<std::size_t>(y) * width_;
    }
    const Pixels& pixels() const { return pixels_; }
    // Whether nothing has been written since the bitmap was made white: painting it white again changes nothing.
    bool blank() const { return blank_; }

private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }

    int width_;
    int height_;
    Pixels pixels_;
    bool blank_ = true;
};

// Holds the picture of Image1 for the program's life: none until the first drawing asks for it.
class PictureSlot {
public:
    // The bitmap, created white at `size` on the first call; later calls ignore `size`.
    Bitmap& obtain(PixelSize size)
    {
        if (!bitmap_) bitmap_.emplace(size.width, size.height);
        return *bitmap_;
    }
    const Bitmap* get() const { return bitmap_ ? &*bitmap_ : nullptr; }
    // Hands the bitmap over, leaving the slot empty.
    std::optional<Bitmap> take()
    {
        std::optional<Bitmap> taken = std::move(bitmap_);
        bitmap_.reset();
        return taken;
    }
    // Drops the bitmap when its size is not `size`: the next obtain() makes one of that size.
    void fit(PixelSize size)
    {
        if (bitmap_ && (bitmap_->width() != size.width || bitmap_->height() != size.height)) bitmap_.reset();
    }

private:
    std::optional<Bitmap> bitmap_;
};

}  // namespace zorvanta
