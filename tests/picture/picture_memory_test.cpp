// The memory of a picture's pixels: white from the start at every size, and a picture of 512 KiB or more in a
// mapping of whole huge pages, aligned to 2 MiB, which goes back to the system whole with the picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "picture/bitmap.h"
#include "picture/picture_memory.h"

namespace zorvanta {
namespace {

struct Mapping {
    std::uintptr_t start;
    std::uintptr_t end;
};

// The mapping of this process that holds `address`, as /proc/self/maps tells it.
std::optional<Mapping> MappingOf(const void* address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream range(line);
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        range >> std::hex >> start >> dash >> end;
        if (start <= at && at < end) return Mapping{start, end};
    }
    return std::nullopt;
}

TEST(PictureMemory, WhiteAtEverySizeAndHugeFromHalfAMebibyte)
{
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    struct Case {
        int width, height;
        bool huge;  // in a mapping of its own, of whole huge pages
    };
    const Case cases[] = {{100, 100, false}, {300, 250, false}, {512, 384, true}, {700, 700, true},
                          {1920, 1080, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        const void* data = nullptr;
        {
            Bitmap bitmap(c.width, c.height);
            data = bitmap.pixels().data();
            std::size_t white = 0;
            for (const std::uint32_t pixel : bitmap.pixels()) white += pixel == kWhite;
            EXPECT_EQ(white, static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height));
            bitmap.setPixel(c.width - 1, c.height - 1, kBlack);
            EXPECT_EQ(bitmap.pixel(c.width - 1, c.height - 1), kBlack);
            if (c.huge) {
                const auto mapping = MappingOf(data);
                ASSERT_TRUE(mapping.has_value());
                EXPECT_EQ(mapping->start % kHuge, 0u);
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data), mapping->start);
                const std::size_t bytes = static_cast<std::size_t>(c.width) * c.height * 4;
                if (bytes < kHuge) {
                    EXPECT_EQ(mapping->end - mapping->start, kHuge);
                }
            }
        }
        // Gone with the picture, to its last page.
        if (c.huge) {
            EXPECT_FALSE(MappingOf(data).has_value());
        }
    }
}

}  // namespace
}  // namespace zorvanta
