// Image1: shows the picture bitmap at its top-left corner at the picture's own size. Where there is no
// picture, and before the first drawing, the window's background shows through. Zoomed, it draws the picture's
// data instead; a marked chain of base points is drawn over either.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <unordered_set>

#include "app/picture_vectors.h"
#include "app/view_zoom.h"
#include "picture/bitmap.h"

namespace zorvanta {

struct Picture;

// The bitmap as an image that shares its pixels (valid while the bitmap is unchanged): its 0x00RRGGBB words are
// QImage's RGB32 layout, which takes no alpha from the top byte.
QImage PictureImage(const Bitmap& bitmap);

class PictureControl : public QWidget {
public:
    explicit PictureControl(QWidget* parent = nullptr);

    // The picture for the program's life: none until the first drawing obtains it.
    PictureSlot& Picture() { return picture_; }
    const PictureSlot& Picture() const { return picture_; }
    // A line of text drawn over the picture by the control, never into the bitmap; empty for none.
    void SetHint(const QString& hint);
    const QString& Hint() const { return hint_; }

    // Before a drawing: drops the bitmap when its size is no longer the control's, so that the drawing makes one
    // of the control's size; while the size stays, the bitmap lives on.
    void FitPictureToSize();

    // The picture's data as the last drawing left it (none before it), for zoomed drawing and the marked chain.
    void SetPictureData(const zorvanta::Picture* data) { data_ = data; }
    // How the picture is shown: pixel for pixel when fitted, otherwise drawn from its data as vectors.
    ViewZoom& Zoom() { return zoom_; }
    const ViewZoom& Zoom() const { return zoom_; }
    // The points marked over the picture in the chain's colour; none: nothing marked.
    void SetMarked(std::unordered_set<std::int32_t> marked);
    const std::unordered_set<std::int32_t>& Marked() const { return marked_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PictureSlot picture_;
    QString hint_;
    const zorvanta::Picture* data_ = nullptr;
    ViewZoom zoom_;
    ZoomedDrawing zoomed_;
    std::unordered_set<std::int32_t> marked_;
};

}  // namespace zorvanta
