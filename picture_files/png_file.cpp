// The PNG file of the picture, through libpng: one bit a pixel for a black and white picture, else 8-bit RGB.
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "picture_files/picture_files.h"
#include "platform/bitmap.h"

namespace zorvanta {
namespace {

// What libpng's callbacks reach: the sink, and libpng's own message when it gives up.
struct PngTarget {
    FileSink* sink;
    char message[160];
};

void WriteData(png_structp png, png_bytep data, png_size_t length)
{
    auto* target = static_cast<PngTarget*>(png_get_io_ptr(png));
    // The sink keeps the system's reason; libpng only has to stop.
    if (!target->sink->Write(data, length)) png_longjmp(png, 1);
}

void Flush(png_structp) {}

void Error(png_structp png, png_const_charp message)
{
    auto* target = static_cast<PngTarget*>(png_get_error_ptr(png));
    std::snprintf(target->message, sizeof target->message, "%s", message);
    png_longjmp(png, 1);
}

void Warning(png_structp, png_const_charp) {}

// Whether every pixel is black or white, as every picture the drawing makes is.
bool BlackAndWhite(const Bitmap& bitmap)
{
    for (const std::uint32_t pixel : bitmap.pixels()) {
        // 0 and 0xFFFFFF are the only values whose bytes are all 0x00 or all 0xFF.
        if (((pixel + 1) & 0x00FFFFFFu) > 1u) return false;
    }
    return true;
}

// A row of a black and white picture as one bit a pixel, eight pixels a byte from the high bit: 1 is white.
void PackRow(const std::uint32_t* pixels, int width, png_byte* out)
{
    int x = 0;
    for (; x + 8 <= width; x += 8, ++out) {
        unsigned byte = 0;
        for (int bit = 0; bit < 8; ++bit) byte = (byte << 1) | (pixels[x + bit] & 1u);
        *out = static_cast<png_byte>(byte);
    }
    if (x < width) {
        unsigned byte = 0;
        for (int bit = 0; bit < 8; ++bit) byte = (byte << 1) | (x + bit < width ? pixels[x + bit] & 1u : 0u);
        *out = static_cast<png_byte>(byte);
    }
}

// Everything between setjmp and a jump back is plain C data, so that the jump skips no destructor. A black and
// white picture is written as greyscale of one bit a pixel (`packed` holds room for one row of it); any other as
// 8-bit RGB.
bool WriteImage(png_structp png, png_infop info, const Bitmap& bitmap, png_byte* packed)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.width()), static_cast<png_uint_32>(bitmap.height()),
                 packed ? 1 : 8, packed ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A line drawing is mostly runs of white: the rows as they are, packed as runs of equal bytes, compress nearly
    // as well as the slow default in a fraction of its time. A row filter only breaks the white into more runs:
    // with the difference from the pixel to the left, the benchmarks' full-capacity picture grows by half.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    if (packed) {
        for (int y = 0; y < bitmap.height(); ++y) {
            PackRow(bitmap.row(y), bitmap.width(), packed);
            png_write_row(png, packed);
        }
    } else {
        // The bitmap's 0x00RRGGBB words are the bytes blue, green, red, 0: libpng swaps them and drops the fourth.
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
        for (int y = 0; y < bitmap.height(); ++y)
            png_write_row(png, reinterpret_cast<png_const_bytep>(bitmap.row(y)));
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::optional<std::string> SavePng(const Bitmap& bitmap, const std::string& path, const FileCalls& calls)
{
    return ReplaceFile(
        path,
        [&bitmap](FileSink& sink) {
            PngTarget target{&sink, ""};
            // A black and white picture takes an eighth of a byte a pixel: a tenth of the bytes for deflate.
            std::vector<png_byte> packed;
            if (BlackAndWhite(bitmap)) packed.resize(static_cast<std::size_t>(bitmap.width()) / 8 + 1);
            png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &target, Error, Warning);
            png_infop info = png ? png_create_info_struct(png) : nullptr;
            bool written = false;
            if (info) {
                png_set_write_fn(png, &target, WriteData, Flush);
                written = WriteImage(png, info, bitmap, packed.empty() ? nullptr : packed.data());
            } else {
                std::snprintf(target.message, sizeof target.message, "out of memory");
            }
            png_destroy_write_struct(&png, &info);
            if (!written && sink.error() == 0)
                sink.Fail(std::string("The picture could not be encoded: ") + target.message);
            return written;
        },
        calls);
}

}  // namespace zorvanta
