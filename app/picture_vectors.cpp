// Drawing the picture's data with a painter.
#include "app/picture_vectors.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace zorvanta {
namespace {

// The centre of a pixel's area, in control pixels.
QPointF ControlPoint(const ViewZoom& zoom, RealPoint at) { return QPointF(zoom.toControlX(at.x), zoom.toControlY(at.y)); }

bool Meets(const QRectF& clip, QPointF a, QPointF b, double margin)
{
    return std::max(a.x(), b.x()) >= clip.left() - margin && std::min(a.x(), b.x()) <= clip.right() + margin &&
           std::max(a.y(), b.y()) >= clip.top() - margin && std::min(a.y(), b.y()) <= clip.bottom() + margin;
}

// The part of segment a-b within `clip` grown by `margin` (Liang-Barsky), with the length cut off before it; false
// when none of it lies there. A dash pattern then starts at its phase, and no time goes on dashes out of sight.
bool ClipSegment(QPointF& a, QPointF& b, double& skipped, const QRectF& clip, double margin)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    double t0 = 0.0;
    double t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - (clip.left() - margin), clip.right() + margin - a.x(), a.y() - (clip.top() - margin),
                         clip.bottom() + margin - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    const QPointF start = a;
    skipped = t0 * std::hypot(dx, dy);
    a = start + QPointF(dx, dy) * t0;
    b = start + QPointF(dx, dy) * t1;
    return true;
}

}  // namespace

void PaintPictureVectors(QPainter& painter, const Picture& picture, const ViewZoom& zoom, const QRectF& clip)
{
    const double s = zoom.scale();
    const QRectF area(zoom.toControlX(0), zoom.toControlY(0), picture.width * s, picture.height * s);
    painter.fillRect(area & clip, Qt::white);
    painter.save();
    painter.setClipRect(area & clip);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // One-pixel lines; dotted ones 3 on, 3 off in pixels of the picture, as in the picture files.
    QPen solid(Qt::black, 1);
    solid.setCosmetic(true);
    QPen dotted = solid;
    dotted.setDashPattern({kDashOn * s, kDashOff * s});
    for (const PictureLine& line : picture.lines) {
        QPointF from = ControlPoint(zoom, RealFrom(picture, line));
        QPointF to = ControlPoint(zoom, RealTo(picture, line));
        double skipped = 0.0;
        if (!Meets(clip, from, to, 1) || !ClipSegment(from, to, skipped, clip, 2)) continue;
        if (line.kind == LineKind::Solid) {
            painter.setPen(solid);
        } else {
            dotted.setDashOffset(skipped);
            painter.setPen(dotted);
        }
        painter.drawLine(from, to);
    }

    // The dots, a pixel each at the zoom's size.
    for (const PictureDot& dot : picture.dots) {
        if (!dot.drawn) continue;
        const QRectF cell(zoom.toControlX(static_cast<double>(dot.X)), zoom.toControlY(static_cast<double>(dot.Y)),
                          s, s);
        if (cell.intersects(clip)) painter.fillRect(cell, Qt::black);
    }

    // The numbers in their white cells.
    if (!picture.numbers.empty()) {
        QFont font("DejaVu Sans Mono");
        font.setStyleHint(QFont::Monospace);
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(kNumberCellHeight * s * 0.8))));
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (const PictureNumber& number : picture.numbers) {
            const RealPoint corner = RealCell(picture, number);
            const QRectF cell(zoom.toControlX(corner.x), zoom.toControlY(corner.y),
                              kNumberCellWidth * s * static_cast<double>(number.text.size()), kNumberCellHeight * s);
            if (!cell.intersects(clip)) continue;
            painter.fillRect(cell, Qt::white);
            painter.drawText(cell, Qt::AlignCenter, QString::fromStdString(number.text));
        }
    }
    painter.restore();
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
    for (const PictureLine& line : picture.lines)
        if (marked.count(line.to))
            painter.drawLine(ControlPoint(zoom, RealFrom(picture, line)), ControlPoint(zoom, RealTo(picture, line)));
    painter.setBrush(kChainColour);
    for (const PictureDot& dot : picture.dots)
        if (marked.count(dot.number)) painter.drawEllipse(ControlPoint(zoom, RealPosition(picture, dot)), 3.0, 3.0);
    painter.restore();
}

}  // namespace zorvanta
