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

void PictureControl::paintEvent(QPaintEvent* event)
{
    const Bitmap* bitmap = picture_.get();
    if (!bitmap || bitmap->width() == 0 || bitmap->height() == 0) return;
    // The bitmap's 0x00RRGGBB words are QImage's RGB32 layout; RGB32 takes no alpha from the top byte.
    const QImage image(reinterpret_cast<const uchar*>(bitmap->pixels().data()), bitmap->width(), bitmap->height(),
                       static_cast<qsizetype>(bitmap->width()) * 4, QImage::Format_RGB32);
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(0, 0, image);
}

}  // namespace zorvanta
