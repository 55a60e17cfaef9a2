// Image1: shows the picture bitmap at its top-left corner at the picture's own size. Where there is no
// picture, and before the first drawing, the window's background shows through.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include "picture/bitmap.h"

namespace zorvanta {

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PictureSlot picture_;
    QString hint_;
};

}  // namespace zorvanta
