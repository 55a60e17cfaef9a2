// A 3 x 2 picture and its "OtvetBMP.bmp" file, written out by hand.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/bitmap.h"

namespace zorvanta::testing {

// Red, green, blue on the top row; black, 0x123456 and white below.
inline void PaintSmallPicture(Bitmap& bitmap)
{
    bitmap.setPixel(0, 0, 0x00FF0000);
    bitmap.setPixel(1, 0, 0x0000FF00);
    bitmap.setPixel(2, 0, 0x000000FF);
    bitmap.setPixel(0, 1, kBlack);
    bitmap.setPixel(1, 1, 0x00123456);
    bitmap.setPixel(2, 1, kWhite);
}

inline const std::vector<std::uint8_t> kSmallPictureFile = {
    'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                              // file header
    40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 24, 0, 0, 0,  // information header
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                             // resolutions, colours
    0x00, 0x00, 0x00, 0, 0x56, 0x34, 0x12, 0, 0xFF, 0xFF, 0xFF, 0,              // bottom row
    0x00, 0x00, 0xFF, 0, 0x00, 0xFF, 0x00, 0, 0xFF, 0x00, 0x00, 0,              // top row
};

}  // namespace zorvanta::testing
