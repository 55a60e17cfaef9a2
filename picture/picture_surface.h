// What the drawing needs from the window it draws in: the picture control, its bitmap, the screen and the tick of
// Nomera. The host of a run implements it.
#pragma once

namespace zorvanta {

class Bitmap;

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The largest picture a run draws: each side from 1 to 16384 pixels, and a bitmap of 1 GiB at most.
inline constexpr int kMaxPictureSide = 16384;
inline constexpr long long kMaxPictureBytes = 1LL << 30;
inline constexpr const char* kMaxPictureBytesText = "1 GiB";  // kMaxPictureBytes in the messages' words

// Whether a picture of `size` is within those limits (4 bytes a pixel).
constexpr bool WithinPictureLimits(PixelSize size)
{
    return size.width >= 1 && size.height >= 1 && size.width <= kMaxPictureSide && size.height <= kMaxPictureSide &&
           4LL * size.width * size.height <= kMaxPictureBytes;
}

// The picture control Image1 as the window was designed, and so the size of a run without a window unless told
// otherwise.
inline constexpr PixelSize kDesignControlSize{512, 384};

class PictureSurface {
public:
    virtual ~PictureSurface() = default;
    // Whether the check box Nomera is ticked.
    virtual bool NomeraTicked() = 0;
    // Current size of the picture control Image1, in pixels.
    virtual PixelSize PictureControlSize() = 0;
    // The picture bitmap of Image1, at the control's size: a host without a window makes it at the size it was
    // given; the window makes it at its first drawing and, once the window has been resized, makes a new one of
    // the control's new size at the next drawing (while the size stays, the bitmap lives on).
    virtual Bitmap& PictureCanvas() = 0;
    // Size of the primary screen, in pixels.
    virtual PixelSize ScreenSize() = 0;
    // Whether anyone is to see the picture's pixels. When not, a drawing makes the picture as data alone, and
    // PictureCanvas is not called: the bitmap would be the control's size.
    virtual bool WantsPixels() { return true; }
};

}  // namespace zorvanta
