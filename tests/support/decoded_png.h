// A PNG file as the tests read it back: decoded by cairo to 0x00RRGGBB pixels, row 0 at the top, a transparent page
// rendered over white. Empty when the file cannot be read.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace zorvanta::testing {

struct DecodedPng {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // The pixel's darkness as grey, 0 black to 255 white, over a white page.
    int grey(int x, int y) const
    {
        const std::uint32_t p = at(x, y);
        return static_cast<int>(((p >> 16) & 0xFF) * 299 + ((p >> 8) & 0xFF) * 587 + (p & 0xFF) * 114) / 1000;
    }
};

inline DecodedPng DecodePng(const std::filesystem::path& path)
{
    DecodedPng decoded;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(surface);
        decoded.width = cairo_image_surface_get_width(surface);
        decoded.height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const bool alpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
        for (int y = 0; y < decoded.height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
            for (int x = 0; x < decoded.width; ++x) {
                std::uint32_t p = row[x];
                // Premultiplied over white: a transparent page renders as white.
                if (alpha) {
                    const std::uint32_t a = p >> 24;
                    auto over = [&](int shift) { return (((p >> shift) & 0xFF) + (255 - a)) & 0xFF; };
                    p = (over(16) << 16) | (over(8) << 8) | over(0);
                }
                decoded.pixels.push_back(p & 0x00FFFFFF);
            }
        }
    }
    cairo_surface_destroy(surface);
    return decoded;
}

}  // namespace zorvanta::testing
