// The memory of a picture's pixels, taken from the system in a way that makes a large picture quick to paint
// the first time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorvanta {

// Pictures of at least this many bytes are mapped from the system; smaller ones come from the heap. WebAssembly
// has one linear memory and no pages to map (its mmap is a cleared heap allocation, here two megabytes larger
// than the picture for the alignment): there every picture comes from the heap.
#ifdef __EMSCRIPTEN__
inline constexpr std::size_t kPictureMappedFrom = SIZE_MAX;
#else
inline constexpr std::size_t kPictureMappedFrom = 256 * 1024;
#endif

// `bytes` of writable memory, with its pages present, so that the first painting takes no fault per page.
// From 512 KiB on the mapping is aligned to 2 MiB (a whole huge page at least) and asks for huge pages, which the
// system clears and maps in a few steps instead of hundreds. Throws std::bad_alloc when the system has no memory to give.
void* MapPictureMemory(std::size_t bytes);
void UnmapPictureMemory(void* memory, std::size_t bytes);

// The allocator of a picture's pixel vector.
template <typename T>
struct PictureMemory {
    using value_type = T;

    PictureMemory() = default;
    template <typename U>
    PictureMemory(const PictureMemory<U>&) {}  // NOLINT: allocators convert implicitly

    T* allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kPictureMappedFrom) return static_cast<T*>(::operator new(bytes));
        return static_cast<T*>(MapPictureMemory(bytes));
    }
    void deallocate(T* p, std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kPictureMappedFrom) ::operator delete(p);
        else UnmapPictureMemory(p, bytes);
    }
    friend bool operator==(const PictureMemory&, const PictureMemory&) { return true; }
};

}  // namespace zorvanta
