// The picture bitmap: a plain buffer of 32-bit pixels that the drawing paints, the window shows and
// "OtvetBMP" saves. Pixels are 0x00RRGGBB with the top byte always 0 (whoever writes through row() keeps it so);
// row 0 is the top row.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <vector>

#include "platform/host.h"

namespace zorvanta {

inline constexpr std::uint32_t kWhite = 0x00FFFFFF;
inline constexpr std::uint32_t kBlack = 0x00000000;

// The memory of a picture's pixels. A large picture is mapped from the system with all its pages present at
// once (MAP_POPULATE), rather than page by page as the first writes touch them: for a picture of some megabytes
// that halves the time its first painting takes.
template <typename T>
struct PictureMemory {
    using value_type = T;
    static constexpr std::size_t kMappedFrom = 256 * 1024;  // bytes

    PictureMemory() = default;
    template <typename U>
    PictureMemory(const PictureMemory<U>&) {}  // NOLINT: allocators convert implicitly

    T* allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kMappedFrom) return static_cast<T*>(::operator new(bytes));
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kMappedFrom) ::operator delete(p);
        else ::munmap(p, bytes);
    }
    friend bool operator==(const PictureMemory&, const PictureMemory&) { return true; }
};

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

private:
    std::optional<Bitmap> bitmap_;
};

}  // namespace zorvanta
