// The memory of a picture's pixels.
#include "picture/picture_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

namespace zorvanta {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// From here on a picture gets huge pages even when it is smaller than one: the page's first writes cost a small
// part of what its hundreds of small pages cost (on a virtual machine, each small page's first write is slow even
// once it is present), for at most a megabyte and a half of memory held besides.
constexpr std::size_t kHugeFrom = std::size_t{512} << 10;
#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14
#endif

std::size_t RoundUp(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

std::size_t PageSize()
{
    static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

// The length mapped for a picture of `bytes`: a whole huge page for one smaller than that.
std::size_t MappedLength(std::size_t bytes)
{
    if (bytes >= kHugeFrom && bytes < kHugePage) return kHugePage;
    return RoundUp(bytes, PageSize());
}

}  // namespace

void* MapPictureMemory(std::size_t bytes)
{
    if (bytes < kHugeFrom) {
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return p;
    }
    // Map a huge page more than needed, keep the aligned part and give the rest back.
    const std::size_t length = MappedLength(bytes);
    void* mapped = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = RoundUp(start, kHugePage);
    if (aligned > start) ::munmap(mapped, aligned - start);
    const std::uintptr_t end = start + length + kHugePage;
    if (end > aligned + length) ::munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    void* memory = reinterpret_cast<void*>(aligned);
    // Both are requests: where the system has no huge pages or cannot populate, the pages come as they are
    // first written.
    ::madvise(memory, length, MADV_HUGEPAGE);
    ::madvise(memory, length, MADV_POPULATE_WRITE);
    return memory;
}

void UnmapPictureMemory(void* memory, std::size_t bytes) { ::munmap(memory, MappedLength(bytes)); }

}  // namespace zorvanta
