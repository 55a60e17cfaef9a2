// The BMP file writer.
#include "picture/bmp_file.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "picture/bitmap.h"

namespace zorvanta {
namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPixelOffset = kFileHeaderSize + kInfoHeaderSize;
static_assert(kPixelOffset == kBmpHeaderSize);

void Put16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

}  // namespace

std::array<std::uint8_t, kBmpHeaderSize> EncodeBmpHeader(const Bitmap& bitmap)
{
    const std::uint32_t width = static_cast<std::uint32_t>(bitmap.width());
    const std::uint32_t height = static_cast<std::uint32_t>(bitmap.height());
    // 32 bits per pixel: every row is a multiple of 4 bytes already, so no row needs padding.
    const std::uint32_t imageSize = width * height * 4;

    std::vector<std::uint8_t> out;
    out.reserve(kPixelOffset);

    // File header.
    out.push_back('B');
    out.push_back('M');
    Put32(out, kPixelOffset + imageSize);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, kPixelOffset);

    // Information header.
    Put32(out, kInfoHeaderSize);
    Put32(out, width);
    Put32(out, height);  // positive: the rows run from the bottom of the picture to its top
    Put16(out, 1);       // planes
    Put16(out, 32);      // bits per pixel
    Put32(out, 0);       // no compression
    Put32(out, imageSize);
    Put32(out, 0);  // horizontal resolution
    Put32(out, 0);  // vertical resolution
    Put32(out, 0);  // colours used: no colour table
    Put32(out, 0);  // important colours

    std::array<std::uint8_t, kBmpHeaderSize> header{};
    std::copy(out.begin(), out.end(), header.begin());
    return header;
}

void EncodeBmpRow(const Bitmap& bitmap, int y, std::uint8_t* out)
{
    // A pixel 0x00RRGGBB held little-endian is already the bytes blue, green, red, 0, and the bitmap keeps every
    // pixel's top byte 0, so a row is copied as it is held.
    static_assert(std::endian::native == std::endian::little);
    std::memcpy(out, bitmap.row(y), static_cast<std::size_t>(bitmap.width()) * 4);
}

std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap)
{
    const auto header = EncodeBmpHeader(bitmap);
    const std::size_t rowSize = static_cast<std::size_t>(bitmap.width()) * 4;
    std::vector<std::uint8_t> out(header.begin(), header.end());
    out.resize(header.size() + rowSize * static_cast<std::size_t>(bitmap.height()));
    std::uint8_t* next = out.data() + header.size();
    for (int y = bitmap.height() - 1; y >= 0; --y, next += rowSize) EncodeBmpRow(bitmap, y, next);
    return out;
}

std::optional<std::string> SaveBmp(const Bitmap& bitmap, const std::string& path, const BmpFileCalls& calls)
{
    return ReplaceFile(
        path,
        [&bitmap](FileSink& sink) {
            // The header, then the rows as the bitmap holds them, bottom row first: no copy of the picture.
            auto header = EncodeBmpHeader(bitmap);
            std::vector<iovec> parts;
            parts.reserve(static_cast<std::size_t>(bitmap.height()) + 1);
            parts.push_back(iovec{header.data(), header.size()});
            const std::size_t rowSize = static_cast<std::size_t>(bitmap.width()) * 4;
            static_assert(std::endian::native == std::endian::little);
            for (int y = bitmap.height() - 1; y >= 0; --y)
                parts.push_back(iovec{const_cast<std::uint32_t*>(bitmap.row(y)), rowSize});
            return sink.WriteParts(parts.data(), parts.size());
        },
        calls);
}

}  // namespace zorvanta
