// How the picture control shows its picture: scaled by `scale` and shifted so that picture point (0, 0) lies at
// control point (dx, dy). At scale 1 and no shift the bitmap shows pixel for pixel. No toolkit here.
#pragma once

#include <algorithm>
#include <cmath>

namespace zorvanta {

class ViewZoom {
public:
    static constexpr double kMinScale = 1.0;
    static constexpr double kMaxScale = 256.0;

    double scale() const { return scale_; }
    double dx() const { return dx_; }
    double dy() const { return dy_; }
    // Whether the picture is shown as it is, pixel for pixel.
    bool fitted() const { return scale_ == 1.0 && dx_ == 0.0 && dy_ == 0.0; }

    double toControlX(double x) const { return x * scale_ + dx_; }
    double toControlY(double y) const { return y * scale_ + dy_; }
    double toPictureX(double x) const { return (x - dx_) / scale_; }
    double toPictureY(double y) const { return (y - dy_) / scale_; }

    // Zooms by `factor` keeping the picture point under control point (x, y) where it is; within the limits of
    // the scale. Back at scale 1, the picture fits again.
    void zoomAbout(double x, double y, double factor)
    {
        const double next = std::clamp(scale_ * factor, kMinScale, kMaxScale);
        if (next == kMinScale) {
            fit();
            return;
        }
        const double px = toPictureX(x);
        const double py = toPictureY(y);
        scale_ = next;
        dx_ = x - px * scale_;
        dy_ = y - py * scale_;
    }
    // Moves the picture by (x, y) control pixels; only a zoomed picture moves.
    void pan(double x, double y)
    {
        if (scale_ == 1.0) return;
        dx_ += x;
        dy_ += y;
    }
    // The same view in pixels `factor` times finer, such as a screen's device pixels.
    ViewZoom inPixelsOf(double factor) const
    {
        ViewZoom finer;
        finer.scale_ = scale_ * factor;
        finer.dx_ = dx_ * factor;
        finer.dy_ = dy_ * factor;
        return finer;
    }
    void fit()
    {
        scale_ = 1.0;
        dx_ = 0.0;
        dy_ = 0.0;
    }

private:
    double scale_ = 1.0;
    double dx_ = 0.0;
    double dy_ = 0.0;
};

}  // namespace zorvanta
