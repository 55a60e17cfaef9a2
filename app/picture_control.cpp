// Image1.
#include "app/picture_control.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include <utility>

#include "app/picture_vectors.h"
#include "output/picture.h"

namespace zorvanta {

PictureControl::PictureControl(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
}

QImage PictureImage(const Bitmap& bitmap)
{
    return QImage(reinterpret_cast<const uchar*>(bitmap.pixels().data()), bitmap.width(), bitmap.height(),
                  static_cast<qsizetype>(bitmap.width()) * 4, QImage::Format_RGB32);
}

void PictureControl::FitPictureToSize() { picture_.fit(PixelSize{width(), height()}); }

void PictureControl::SetMarked(std::unordered_set<std::int32_t> marked)
{
    marked_ = std::move(marked);
    update();
}

void PictureControl::paintEvent(QPaintEvent* event)
{
    const Bitmap* bitmap = picture_.get();
    if (!bitmap || bitmap->width() == 0 || bitmap->height() == 0) return;
    QPainter painter(this);
    painter.setClipRegion(event->region());
    if (zoom_.fitted() || !data_) {
        painter.drawImage(0, 0, PictureImage(*bitmap));
    } else {
        PaintPictureVectors(painter, *data_, zoom_, QRectF(event->rect()));
    }
    if (data_) PaintChain(painter, *data_, zoom_, marked_);
}

}  // namespace zorvanta
