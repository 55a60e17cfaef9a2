// Image1: shows the picture bitmap at its top-left corner at the picture's own size. Where there is no
// picture, and before the first drawing, the window's background shows through. Zoomed, it draws the picture's
// data instead; a marked chain of base points is drawn over either. Its points answer the mouse: a tooltip with
// the notes on the points under it, a click marks a point's chain; Ctrl and the wheel zoom, a drag pans, a
// double click (or Ctrl+0) fits, Escape clears the marks.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>

#include "app/picture_vectors.h"
#include "explain/point_notes.h"
#include "app/view_zoom.h"
#include "picture/bitmap.h"

namespace zorvanta {

struct Picture;
struct RunDetails;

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
    // The built points the notes and the chains tell of, as the last run that drew left them.
    void SetDetails(const RunDetails* details) { details_ = details; }
    // The input that the runs read, for the notes' quotes; the window's folder.
    void SetInput(const InputSource* input) { input_ = input; }
    // A run has ended: the notes quote the input files as it read them, and nothing is marked.
    void RunEnded();

    // The tooltip for control point (x, y): the notes on every point within a few pixels, nearest first; empty
    // when none is there.
    QString TipAt(double x, double y) const;
    // Marks the point nearest control point (x, y) and its chain of base points; false when no point is there.
    bool MarkAt(double x, double y);
    // How the picture is shown: pixel for pixel when fitted, otherwise drawn from its data as vectors.
    ViewZoom& Zoom() { return zoom_; }
    const ViewZoom& Zoom() const { return zoom_; }
    // The points marked over the picture in the chain's colour; none: nothing marked.
    void SetMarked(std::unordered_set<std::int32_t> marked);
    const std::unordered_set<std::int32_t>& Marked() const { return marked_; }
    // Told of the point a click marked; none: nobody is told.
    std::function<void(std::int32_t number)> PointClicked;
    // The hint in full where it is shown cut at the control's width, for the mouse over its band; else empty.
    QString HintTipAt(double x, double y) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The drawn points within reach of control point (x, y), nearest first.
    std::vector<std::int32_t> PointsAt(double x, double y) const;
    const InputLines& Lines() const;
    void Fit();

    PictureSlot picture_;
    QString hint_;
    const zorvanta::Picture* data_ = nullptr;
    ViewZoom zoom_;
    ZoomedDrawing zoomed_;
    std::unordered_set<std::int32_t> marked_;
    const RunDetails* details_ = nullptr;
    // The input files as the last run left them, and their lines once a note has wanted them.
    const InputSource* input_ = nullptr;  // none: the current directory
    InputBytes inputs_;
    mutable std::optional<InputLines> lines_;
    // The left button: down, and moved far enough to drag rather than click.
    bool pressed_ = false;
    bool dragging_ = false;
    double pressX_ = 0;
    double pressY_ = 0;
    double lastX_ = 0;
    double lastY_ = 0;
};

}  // namespace zorvanta
