// What "Copy picture" puts on the clipboard: the picture bitmap as an image, and beside it the picture as an
// SVG drawing (image/svg+xml), so that a drawing program pastes vectors.
#pragma once

class QMimeData;

namespace zorvanta {

class Bitmap;
struct Picture;

// A new clipboard content (the clipboard takes it) holding copies of both, not the bitmap's own pixels.
QMimeData* PictureMimeData(const Bitmap& bitmap, const Picture& picture);

}  // namespace zorvanta
