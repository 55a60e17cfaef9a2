// Drawing the picture's data with a painter: the whole picture as vectors when the control is zoomed, so that it
// stays sharp, and the marked chain of base points over the picture at any zoom.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

#include <cstdint>
#include <memory>
#include <unordered_set>

#include "app/view_zoom.h"
#include "picture/bitmap.h"
#include "picture/picture.h"

class QPainter;

namespace zorvanta {

// The marked chain's colour.
inline const QColor kChainColour{0xD0, 0x20, 0x20};

// What the zoomed drawing keeps from one paint to the next: its block of pixels (in the picture's memory, whose
// large pages, where the system gives them, keep a steep line's row after row quick to reach) and the numbers'
// font.
struct ZoomedDrawing {
    std::unique_ptr<Bitmap> block;
    QFont font;
};

// Paints the picture as the bitmap shows it (white area, one-pixel lines, dotted lines dotted, the dots, the
// numbers in their white cells at the zoom's size), only what meets `clip`, in control pixels. The area, lines and
// dots are drawn into `kept`'s pixels and put on screen at once; the numbers are drawn over them.
void PaintPictureVectors(QPainter& painter, const Picture& picture, const ViewZoom& zoom, const QRect& clip,
                         ZoomedDrawing& kept);

// Paints the lines between marked points and the marked points over the picture, in the chain's colour.
void PaintChain(QPainter& painter, const Picture& picture, const ViewZoom& zoom,
                const std::unordered_set<std::int32_t>& marked);

}  // namespace zorvanta
