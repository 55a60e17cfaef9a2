// Real positions of the picture's data.
#include "picture/picture.h"

#include <algorithm>
#include <cmath>

namespace zorvanta {
namespace {

constexpr double kRealLimit = 1099511627776.0;  // 2^40

double Limit(double v) { return std::clamp(v, -kRealLimit, kRealLimit); }

}  // namespace

RealPoint RealPosition(const Picture& picture, double P, double Q, std::int64_t X, std::int64_t Y)
{
    const double x = std::isfinite(P) ? P + 0.5 : static_cast<double>(X) + 0.5;
    const double y = std::isfinite(Q) ? static_cast<double>(picture.H) - Q + 0.5 : static_cast<double>(Y) + 0.5;
    return RealPoint{Limit(x), Limit(y)};
}

RealPoint RealPosition(const Picture& picture, const PictureDot& dot)
{
    return RealPosition(picture, dot.P, dot.Q, dot.X, dot.Y);
}

RealPoint RealFrom(const Picture& picture, const PictureLine& line)
{
    return RealPosition(picture, line.fromP, line.fromQ, line.fromX, line.fromY);
}

RealPoint RealTo(const Picture& picture, const PictureLine& line)
{
    return RealPosition(picture, line.toP, line.toQ, line.toX, line.toY);
}

RealPoint RealCell(const Picture& picture, const PictureNumber& number)
{
    // The point's pixel has its top-left corner half a unit up and left of the point's real position.
    const RealPoint at = RealPosition(picture, number.P, number.Q, number.X - number.dx, number.Y - number.dy);
    return RealPoint{Limit(at.x - 0.5 + number.dx), Limit(at.y - 0.5 + number.dy)};
}

std::optional<VisibleLine> VisiblePart(const Picture& picture, RealPoint from, RealPoint to, double margin)
{
    // Liang and Barsky: the line is from + t·(to − from), 0 <= t <= 1, cut down to the slab of each edge.
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    double t0 = 0.0;
    double t1 = 1.0;
    auto cut = [&](double p, double q) {
        // The part where p·t <= q.
        if (p == 0.0) return q >= 0.0;
        const double t = q / p;
        if (p < 0.0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    const double left = -margin;
    const double top = -margin;
    const double right = picture.width + margin;
    const double bottom = picture.height + margin;
    if (!cut(-dx, from.x - left) || !cut(dx, right - from.x) || !cut(-dy, from.y - top) ||
        !cut(dy, bottom - from.y))
        return std::nullopt;
    VisibleLine part;
    part.from = t0 > 0.0 ? RealPoint{from.x + t0 * dx, from.y + t0 * dy} : from;
    part.to = t1 < 1.0 ? RealPoint{from.x + t1 * dx, from.y + t1 * dy} : to;
    part.skipped = t0 > 0.0 ? t0 * std::hypot(dx, dy) : 0.0;
    return part;
}

}  // namespace zorvanta
