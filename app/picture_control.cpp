// Image1.
#include "app/picture_control.h"

#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QShortcut>
#include <QStringList>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <utility>

#include "app/picture_vectors.h"
#include "picture/picture.h"
#include "run/run_details.h"

namespace zorvanta {
namespace {

// How far the mouse moves with the button down before it drags rather than clicks.
constexpr double kDragStart = 3.0;
// One notch of the wheel with Ctrl zooms by this factor.
constexpr double kZoomStep = 1.25;

}  // namespace

PictureControl::PictureControl(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    // Without tracking, Qt sends moves only while a button is down, and mouseMoveEvent could not
    // show the points' notes.
    setMouseTracking(true);
    // In the whole window.
    auto* clear = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(clear, &QShortcut::activated, this, [this] { SetMarked({}); });
    auto* fit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), this);
    connect(fit, &QShortcut::activated, this, &PictureControl::Fit);
}

QImage PictureImage(const Bitmap& bitmap)
{
    return QImage(reinterpret_cast<const uchar*>(bitmap.pixels().data()), bitmap.width(), bitmap.height(),
                  static_cast<qsizetype>(bitmap.width()) * 4, QImage::Format_RGB32);
}

void PictureControl::SetHint(const QString& hint)
{
    // An unchanged hint asks for no repaint.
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
        // On a screen of finer device pixels the picture is drawn from its data at those pixels, as zoomed, so it
        // stays sharp; the bitmap itself stays at the control's size.
        const double ratio = devicePixelRatioF();
        if (data_ && ratio > 1.0) {
            const QRect rect = event->rect();
            // right() and bottom() name the last pixel, so one is added to reach the far edge, and
            // the edges round outward so that no partly covered device pixel is missed. At a ratio
            // of 1.5, control columns 10 to 20 run from 15 to 31.5 and give device columns 15 to
            // 31.
            const QRect device(QPoint(static_cast<int>(std::floor(rect.left() * ratio)),
                                      static_cast<int>(std::floor(rect.top() * ratio))),
                               QPoint(static_cast<int>(std::ceil((rect.right() + 1) * ratio)) - 1,
                                      static_cast<int>(std::ceil((rect.bottom() + 1) * ratio)) - 1));
            painter.save();
            // One painter unit becomes one device pixel, to match the zoom that inPixelsOf
            // converts. The restore below brings back control pixels, in which PaintChain and the
            // hint are drawn.
            painter.scale(1.0 / ratio, 1.0 / ratio);
            PaintPictureVectors(painter, *data_, zoom_.inPixelsOf(ratio), device, zoomed_);
            painter.restore();
        } else if (zoom_.fitted() || !data_) {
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


void PictureControl::RunEnded()
{
    // A note on the picture drawn before is no note on this one: it goes now (hideText alone lets it stay a
    // while longer).
    if (QToolTip::isVisible()) {
        QToolTip::hideText();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel")) top->hide();
    }
    // Only the bytes now: splitting them into lines waits for the first note, so a step of L does not pay for it.
    inputs_ = input_ ? InputBytes::Read(*input_) : InputBytes::Read(FolderInput());
    // The old lines were split from the previous run's bytes; dropping them makes Lines() split
    // the new ones.
    lines_.reset();
    SetMarked({});
}

// Splits on the first call after a run and keeps the result, which is why a const method needs the
// cache to be mutable. The reference holds until RunEnded drops the lines.
const InputLines& PictureControl::Lines() const
{
    if (!lines_) lines_ = InputLines::Parse(inputs_);
    return *lines_;
}

std::vector<std::int32_t> PictureControl::PointsAt(double x, double y) const
{
    if (!picture_.get() || !data_ || !details_) return {};
    // Rounding down gives the picture pixel that the mouse is in. Dividing the reach by the scale
    // keeps it the same size on screen: at scale 4 it spans a quarter as many picture pixels. The
    // qualified name picks the free function, which this method's own name hides.
    return zorvanta::PointsAt(*data_, std::floor(zoom_.toPictureX(x)), std::floor(zoom_.toPictureY(y)),
                              kPickReach / zoom_.scale());
}

QString PictureControl::TipAt(double x, double y) const
{
    QStringList notes;
    // A number comes back only when data_ and details_ are set, so both can be dereferenced here.
    // With no point near, Lines() is not called and nothing is split.
    for (const std::int32_t number : PointsAt(x, y))
        notes << QString::fromStdString(PointNote(*data_, *details_, Lines(), number));
    return notes.join("\n\n");
}

bool PictureControl::MarkAt(double x, double y)
{
    const auto near = PointsAt(x, y);
    // A miss leaves the earlier marks in place.
    if (near.empty()) return false;
    const auto chain = BaseChain(*details_, near.front());
    SetMarked(std::unordered_set<std::int32_t>(chain.begin(), chain.end()));
    return true;
}

QString PictureControl::HintTipAt(double x, double y) const
{
    if (hint_.isEmpty() || x < 0 || x >= width() || y < 0 || y >= fontMetrics().height() + 6) return {};
    // This width and the band height tested above repeat those in paintEvent, so they change
    // together. In a control 400 pixels wide, a hint of up to 392 pixels is shown whole and gets
    // no tip.
    const int room = width() - 8;
    if (fontMetrics().horizontalAdvance(hint_) <= room) return {};
    return hint_;
}

void PictureControl::Fit()
{
    zoom_.fit();
    update();
}

bool PictureControl::event(QEvent* event)
{
    // The points' notes are shown as the mouse moves.
    if (event->type() == QEvent::ToolTip) return true;
    return QWidget::event(event);
}

void PictureControl::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier) || !data_) {
        event->ignore();
        return;
    }
    // A wheel notch is 120 units of angle. One notch up zooms by 1.25, one down by 0.8, and half a
    // notch up by about 1.12.
    const double notches = event->angleDelta().y() / 120.0;
    zoom_.zoomAbout(event->position().x(), event->position().y(), std::pow(kZoomStep, notches));
    update();
}

void PictureControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    dragging_ = false;
    pressX_ = lastX_ = event->position().x();
    pressY_ = lastY_ = event->position().y();
}

void PictureControl::mouseMoveEvent(QMouseEvent* event)
{
    const double x = event->position().x();
    const double y = event->position().y();
    if (pressed_ && (event->buttons() & Qt::LeftButton)) {
        // The distance is measured from the press: a slip of (2, 2), about 2.8 pixels, is still a
        // click, while (3, 0) drags. Moving back does not end the drag. lastX_ and lastY_ are
        // still at the press here, so the first pan includes this distance.
        if (!dragging_ && std::hypot(x - pressX_, y - pressY_) >= kDragStart) dragging_ = true;
        if (dragging_) {
            zoom_.pan(x - lastX_, y - lastY_);
            lastX_ = x;
            lastY_ = y;
            update();
        }
        return;
    }
    QString tip = HintTipAt(x, y);
    if (tip.isEmpty()) tip = TipAt(x, y);
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), tip, this);
    event->ignore();
}

void PictureControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pressed_ = false;
    // MarkAt comes before the test of PointClicked, so the chain is marked even when nobody is to
    // be told.
    if (!dragging_ && MarkAt(event->position().x(), event->position().y()) && PointClicked) {
        const auto near = PointsAt(event->position().x(), event->position().y());
        if (!near.empty()) PointClicked(near.front());
    }
    dragging_ = false;
}

// The base class would treat this as another press. As it is not called, pressed_ stays false and
// the release that follows is no second click.
void PictureControl::mouseDoubleClickEvent(QMouseEvent*) { Fit(); }

}  // namespace zorvanta
