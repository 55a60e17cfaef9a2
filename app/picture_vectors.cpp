// Drawing the picture's data with a painter.
#include "app/picture_vectors.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

#include "app/zoomed_picture.h"

namespace zorvanta {
namespace {

// The centre of a pixel's area, in control pixels.
QPointF ControlPoint(const ViewZoom& zoom, RealPoint at) { return QPointF(zoom.toControlX(at.x), zoom.toControlY(at.y)); }

// The numbers in their white cells, onto `pixels`, which shows the control's rectangle `shown`.
void PaintNumbers(QImage& pixels, const QRect& shown, const Picture& picture, const ViewZoom& zoom, QFont& font)
{
    const double s = zoom.scale();
    const int fontSize = std::max(1, static_cast<int>(std::lround(kNumberCellHeight * s * 0.8)));
    if (font.pixelSize() != fontSize) {
        font.setFamily("DejaVu Sans Mono");
        font.setStyleHint(QFont::Monospace);
        font.setPixelSize(fontSize);
    }
    QPainter painter(&pixels);
    painter.translate(-shown.left(), -shown.top());
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRectF visible(shown);
    for (const PictureNumber& number : picture.numbers) {
        const RealPoint corner = RealCell(picture, number);
        const QRectF cell(zoom.toControlX(corner.x), zoom.toControlY(corner.y),
                          kNumberCellWidth * s * static_cast<double>(number.text.size()), kNumberCellHeight * s);
        if (!cell.intersects(visible)) continue;
        painter.fillRect(cell, Qt::white);
        painter.drawText(cell, Qt::AlignCenter, QString::fromStdString(number.text));
    }
}

}  // namespace

void PaintPictureVectors(QPainter& painter, const Picture& picture, const ViewZoom& zoom, const QRect& clip,
                         ZoomedDrawing& kept)
{
    // The control pixels of the picture's area that need painting.
    const double s = zoom.scale();
    const PixelSpan columns = CoveredPixels(zoom.toControlX(0), zoom.toControlX(0) + picture.width * s);
    const PixelSpan rows = CoveredPixels(zoom.toControlY(0), zoom.toControlY(0) + picture.height * s);
    const std::int64_t left = std::max<std::int64_t>(columns.first, clip.left());
    const std::int64_t right = std::min<std::int64_t>(columns.end, static_cast<std::int64_t>(clip.right()) + 1);
    const std::int64_t top = std::max<std::int64_t>(rows.first, clip.top());
    const std::int64_t bottom = std::min<std::int64_t>(rows.end, static_cast<std::int64_t>(clip.bottom()) + 1);
    if (left >= right || top >= bottom) return;
    const QRect shown(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                      static_cast<int>(bottom - top));

    // The area, the lines and the dots as pixels, the numbers over them, then all put on screen at once. The block
    // only grows: while the picture's edge is in view, a pan changes the part shown at every step.
    if (!kept.block || kept.block->width() < shown.width() || kept.block->height() < shown.height())
        kept.block = std::make_unique<Bitmap>(std::max(shown.width(), kept.block ? kept.block->width() : 0),
                                              std::max(shown.height(), kept.block ? kept.block->height() : 0));
    QImage pixels(reinterpret_cast<uchar*>(kept.block->row(0)), shown.width(), shown.height(),
                  static_cast<qsizetype>(kept.block->width()) * 4, QImage::Format_RGB32);
    pixels.fill(Qt::white);
    DrawZoomedLinesAndDots(picture, zoom,
                           ControlPixels{reinterpret_cast<std::uint32_t*>(pixels.bits()), pixels.bytesPerLine() / 4,
                                         left, top, shown.width(), shown.height()});
    if (!picture.numbers.empty()) PaintNumbers(pixels, shown, picture, zoom, kept.font);
    painter.drawImage(shown.topLeft(), pixels);
}

void PaintChain(QPainter& painter, const Picture& picture, const ViewZoom& zoom,
                const std::unordered_set<std::int32_t>& marked)
{
    if (marked.empty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(kChainColour, 2);
    pen.setCosmetic(true);
    painter.setPen(pen);
    // A line whose built point is marked joins it to one of its base points, which the chain holds too.
    // Between the centres of the pixels, as the picture's own lines run.
    for (const PictureLine& line : picture.lines)
        if (marked.count(line.to))
            painter.drawLine(ControlPoint(zoom, PixelCentre(line.fromX, line.fromY)),
                             ControlPoint(zoom, PixelCentre(line.toX, line.toY)));
    painter.setBrush(kChainColour);
    for (const PictureDot& dot : picture.dots)
        if (marked.count(dot.number)) painter.drawEllipse(ControlPoint(zoom, PixelCentre(dot.X, dot.Y)), 3.0, 3.0);
    painter.restore();
}

}  // namespace zorvanta
