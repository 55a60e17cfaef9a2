// Image1: shows the picture bitmap at its top-left corner at the picture's own size. Where there is no
// picture, and before the first drawing, the window's background shows through.
#pragma once

#include <QWidget>

#include "platform/bitmap.h"

namespace zorvanta {

class PictureControl : public QWidget {
public:
    explicit PictureControl(QWidget* parent = nullptr);

    // The picture for the program's life: none until the first drawing obtains it.
    PictureSlot& Picture() { return picture_; }
    const PictureSlot& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PictureSlot picture_;
};

}  // namespace zorvanta
