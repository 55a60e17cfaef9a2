// Image1.
#include "app/picture_control.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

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

void PictureControl::paintEvent(QPaintEvent* event)
{
    const Bitmap* bitmap = picture_.get();
    if (!bitmap || bitmap->width() == 0 || bitmap->height() == 0) return;
    const QImage image = PictureImage(*bitmap);
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(0, 0, image);
}

}  // namespace zorvanta
