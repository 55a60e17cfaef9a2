// The PNG file of the picture, through libpng: one bit a pixel for a black and white picture, else 8-bit RGB.
#include <png.h>
#include <zlib.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <bit>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "picture/bitmap.h"
#include "picture/plain_picture.h"
#include "picture_files/picture_files.h"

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

// The byte of eight pixels from their lowest bits gathered as PackBlackAndWhite gathers them: bits 0 to 3 the
// pixels 0, 2, 4 and 6, bits 4 to 7 the pixels 1, 3, 5 and 7. The byte has pixel 0 in its high bit.
constexpr std::array<png_byte, 256> kGatheredBits = [] {
    std::array<png_byte, 256> table{};
    for (unsigned index = 0; index < 256; ++index) {
        unsigned byte = 0;
        for (unsigned pixel = 0; pixel < 8; ++pixel) {
            const unsigned from = pixel % 2 == 0 ? pixel / 2 : 4 + pixel / 2;
            byte |= ((index >> from) & 1u) << (7 - pixel);
        }
        table[index] = static_cast<png_byte>(byte);
    }
    return table;
}();

// A byte with its bits in the other order: pixel 0 from the low bit to the high one.
constexpr std::array<png_byte, 256> kReversedBits = [] {
    std::array<png_byte, 256> table{};
    for (unsigned index = 0; index < 256; ++index) {
        unsigned byte = 0;
        for (unsigned bit = 0; bit < 8; ++bit) byte |= ((index >> bit) & 1u) << (7 - bit);
        table[index] = static_cast<png_byte>(byte);
    }
    return table;
}();

// Row y of the pixels.
const std::uint32_t* Row(const PlainPixels& pixels, int y)
{
    return pixels.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.width);
}

// The picture as one bit a pixel, eight pixels a byte from the high bit, 1 for white, row after row of `stride`
// bytes; false, with `packed` left unfinished, as soon as a pixel is neither black nor white. Every picture the
// drawing makes is black and white, so this is the one pass over its pixels. A pixel is black or white when it is
// all of its lowest bit: 0 or 0xFFFFFF. Two pixels are taken in one 64-bit word.
bool PackBlackAndWhite(const PlainPixels& bitmap, std::vector<png_byte>& packed, std::size_t stride)
{
    static_assert(std::endian::native == std::endian::little);
    constexpr std::uint64_t kLowBits = 0x0000000100000001u;
    const int width = bitmap.width;
    packed.resize(stride * static_cast<std::size_t>(bitmap.height));
    for (int y = 0; y < bitmap.height; ++y) {
        const std::uint32_t* pixels = Row(bitmap, y);
        png_byte* out = packed.data() + stride * static_cast<std::size_t>(y);
        std::uint64_t stray = 0;
        int x = 0;
#if defined(__SSE2__)
        // Four pixels a register: each compared with white and with black, the white ones' marks taken as bits.
        const __m128i white = _mm_set1_epi32(static_cast<int>(kWhite));
        const __m128i zero = _mm_setzero_si128();
        __m128i known = _mm_set1_epi32(-1);
        for (; x + 8 <= width; x += 8) {
            const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
            const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x + 4));
            const __m128i firstWhite = _mm_cmpeq_epi32(first, white);
            const __m128i secondWhite = _mm_cmpeq_epi32(second, white);
            known = _mm_and_si128(known, _mm_or_si128(firstWhite, _mm_cmpeq_epi32(first, zero)));
            known = _mm_and_si128(known, _mm_or_si128(secondWhite, _mm_cmpeq_epi32(second, zero)));
            const unsigned bits = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(firstWhite))) |
                                  static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(secondWhite))) << 4;
            *out++ = kReversedBits[bits];
        }
        if (_mm_movemask_epi8(known) != 0xFFFF) stray = 1;
#endif
        for (; x + 8 <= width; x += 8) {
            std::uint64_t words[4];
            std::memcpy(words, pixels + x, sizeof words);
            std::uint64_t gathered = 0;
            for (int k = 0; k < 4; ++k) {
                const std::uint64_t low = words[k] & kLowBits;
                stray |= words[k] ^ ((low << 24) - low);
                gathered |= low << k;
            }
            *out++ = kGatheredBits[(gathered & 0xF) | ((gathered >> 28) & 0xF0)];
        }
        if (x < width) {
            unsigned byte = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const std::uint32_t pixel = x + bit < width ? pixels[x + bit] : 0u;
                stray |= pixel ^ (0x00FFFFFFu & (0u - (pixel & 1u)));
                byte = (byte << 1) | (pixel & 1u);
            }
            *out = static_cast<png_byte>(byte);
        }
        if (stray != 0) return false;
    }
    return true;
}

// Everything between setjmp and a jump back is plain C data, so that the jump skips no destructor. A black and
// white picture is written as greyscale of one bit a pixel from `packed` (rows of `stride` bytes); any other, with
// `packed` null, as 8-bit RGB.
bool WriteImage(png_structp png, png_infop info, const PlainPixels& bitmap, const png_byte* packed, std::size_t stride)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.width), static_cast<png_uint_32>(bitmap.height),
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
        for (int y = 0; y < bitmap.height; ++y) png_write_row(png, packed + stride * static_cast<std::size_t>(y));
    } else {
        // The bitmap's 0x00RRGGBB words are the bytes blue, green, red, 0: libpng swaps them and drops the fourth.
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
        for (int y = 0; y < bitmap.height; ++y)
            png_write_row(png, reinterpret_cast<png_const_bytep>(Row(bitmap, y)));
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::optional<std::string> SavePng(const Bitmap& bitmap, const std::string& path, const FileCalls& calls)
{
    return SavePng(PlainPixelsOf(bitmap), path, calls);
}

std::optional<std::string> SavePng(const PlainPixels& bitmap, const std::string& path, const FileCalls& calls)
{
    return ReplaceFile(
        path,
        [&bitmap](FileSink& sink) {
            PngTarget target{&sink, ""};
            // A black and white picture takes an eighth of a byte a pixel: a tenth of the bytes for deflate.
            const std::size_t stride = (static_cast<std::size_t>(bitmap.width) + 7) / 8;
            std::vector<png_byte> packed;
            if (!PackBlackAndWhite(bitmap, packed, stride)) packed.clear();
            png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &target, Error, Warning);
            png_infop info = png ? png_create_info_struct(png) : nullptr;
            bool written = false;
            if (info) {
                png_set_write_fn(png, &target, WriteData, Flush);
                written = WriteImage(png, info, bitmap, packed.empty() ? nullptr : packed.data(), stride);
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
