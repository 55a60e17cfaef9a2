// The picture as plain C data.
#include "picture/plain_picture.h"

#include <algorithm>

#include "picture/bitmap.h"

namespace zorvanta {

// Turns a picture and its bitmap into plain structs and back. On the way out the structs borrow
// pointers into the live objects, and only the number records are built anew; on the way in the
// pixels, arrays and texts behind those pointers are copied.
PlainPixels PlainPixelsOf(const Bitmap& bitmap)
{
    return PlainPixels{bitmap.width(), bitmap.height(), bitmap.pixels().data()};
}

PlainPictureOf::PlainPictureOf(const Picture& picture) : picture_(picture)
{
    numbers_.reserve(picture.numbers.size());
    // The text pointer borrows the picture's own string, so no characters are copied here.
    for (const PictureNumber& n : picture.numbers)
        numbers_.push_back(PlainNumber{n.number, n.text.c_str(), n.P, n.Q, n.dx, n.dy, n.X, n.Y});
}

PlainPicture PlainPictureOf::get() const
{
    return PlainPicture{picture_.width,         picture_.height,      picture_.H,
                        picture_.dots.size(),   picture_.dots.data(), picture_.lines.size(),
                        picture_.lines.data(),  numbers_.size(),      numbers_.data()};
}

Bitmap BitmapFromPlain(const PlainPixels& pixels)
{
    Bitmap bitmap(pixels.width, pixels.height);
    if (bitmap.width() == 0) return bitmap;
    const auto width = static_cast<std::size_t>(bitmap.width());
    for (int y = 0; y < bitmap.height(); ++y) {
        // Source rows follow each other without gaps, so with a width of 512 row 2 starts at word
        // 1024.
        const std::uint32_t* from = pixels.pixels + static_cast<std::size_t>(y) * width;
        std::copy(from, from + width, bitmap.row(y));
    }
    return bitmap;
}

Picture PictureFromPlain(const PlainPicture& plain)
{
    Picture picture;
    picture.width = plain.width;
    picture.height = plain.height;
    picture.H = plain.H;
    // A count of 0 may come with a null pointer: null + 0 is valid in C++ and makes an empty
    // range.
    picture.dots.assign(plain.dots, plain.dots + plain.dotCount);
    picture.lines.assign(plain.lines, plain.lines + plain.lineCount);
    picture.numbers.reserve(plain.numberCount);
    for (const PlainNumber* n = plain.numbers; n != plain.numbers + plain.numberCount; ++n)
        picture.numbers.push_back(PictureNumber{n->number, n->text, n->P, n->Q, n->dx, n->dy, n->X, n->Y});
    return picture;
}

}  // namespace zorvanta
