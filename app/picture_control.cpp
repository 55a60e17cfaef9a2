// Image1.
#include "app/picture_control.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include <utility>

#include "app/picture_vectors.h"
#include "picture/picture.h"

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

void PictureControl::SetHint(const QString& hint)
{
    if (hint == hint_) return;
    hint_ = hint;
    update();
}

void PictureControl::FitPictureToSize() { picture_.fit(PixelSize{width(), height()}); }

void PictureControl::SetMarked(std::unordered_set<std::int32_t> marked)
{
    marked_ = std::move(marked);
    update();
}

void PictureControl::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    const Bitmap* bitmap = picture_.get();
    if (bitmap && bitmap->width() > 0 && bitmap->height() > 0) {
        if (zoom_.fitted() || !data_) {
            painter.drawImage(0, 0, PictureImage(*bitmap));
        } else {
            PaintPictureVectors(painter, *data_, zoom_, event->rect(), zoomed_);
        }
        if (data_) PaintChain(painter, *data_, zoom_, marked_);
    }
    if (hint_.isEmpty()) return;
    // The hint: one line on a pale band along the top.
    const QRect band(0, 0, width(), fontMetrics().height() + 6);
    painter.fillRect(band, QColor(255, 250, 205));
    painter.setPen(Qt::black);
    painter.drawText(band.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(hint_, Qt::ElideRight, band.width() - 8));
}

}  // namespace zorvanta
