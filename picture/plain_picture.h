// The picture as plain C data: counts and arrays of plain structs, the form in which it crosses into the picture
// files module (picture_files/module.h). Nothing here holds an object of the C++ runtime, so the program and the
// module may each carry a runtime of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "picture/picture.h"

namespace zorvanta {

class Bitmap;

// Pixels as the bitmap holds them: `height` rows of `width` words 0x00RRGGBB, one after the other, row 0 at the
// top.
struct PlainPixels {
    std::int32_t width;
    std::int32_t height;
    const std::uint32_t* pixels;
};

// A PictureNumber, its text NUL-terminated.
struct PlainNumber {
    std::int32_t number;
    const char* text;
    double P;
    double Q;
    std::int32_t dx;
    std::int32_t dy;
    std::int64_t X;
    std::int64_t Y;
};

// A Picture: its dots and lines are plain structs already and cross as they are.
struct PlainPicture {
    std::int32_t width;
    std::int32_t height;
    std::int32_t H;
    std::size_t dotCount;
    const PictureDot* dots;
    std::size_t lineCount;
    const PictureLine* lines;
    std::size_t numberCount;
    const PlainNumber* numbers;
};

static_assert(std::is_standard_layout_v<PictureDot> && std::is_trivially_copyable_v<PictureDot>);
static_assert(std::is_standard_layout_v<PictureLine> && std::is_trivially_copyable_v<PictureLine>);
static_assert(std::is_standard_layout_v<PlainPicture> && std::is_trivially_copyable_v<PlainPicture>);

// The bitmap's pixels, valid while it lives and keeps its size.
PlainPixels PlainPixelsOf(const Bitmap& bitmap);

// The picture as plain data, valid while both this and the picture live and the picture does not change.
class PlainPictureOf {
public:
    explicit PlainPictureOf(const Picture& picture);

    PlainPicture get() const;

private:
    const Picture& picture_;
    std::vector<PlainNumber> numbers_;
};

// The module's own copies, in its own runtime.
Bitmap BitmapFromPlain(const PlainPixels& pixels);
Picture PictureFromPlain(const PlainPicture& plain);

}  // namespace zorvanta
