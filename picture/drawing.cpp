// Fitting the construction into the picture, and drawing it.
#include "picture/drawing.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "arithmetic/fpu.h"
#include "picture/bitmap.h"
#include "picture/canvas.h"
#include "picture/picture.h"
#include "picture/picture_surface.h"
#include "report/report.h"
#include "report/report_lines.h"
#include "workspace/command_kind.h"
#include "workspace/workspace.h"

namespace zorvanta {
namespace {

// The points the fit changes: every point that commands 1..Cmdn build, once however many commands build it, in
// the order of their first command. The fit keeps its own marks; the command reader's Built flags stay as they are.
std::vector<std::int32_t> FittedPoints(const Workspace& ws)
{
    std::vector<std::uint8_t> marked(kNpmax + 1, 0);
    std::vector<std::int32_t> points;
    points.reserve(static_cast<std::size_t>(ws.Cmdn));
    for (std::int32_t c = 1; c <= ws.Cmdn; ++c) {
        const std::int32_t k = ws.i1[c];
        if (marked[k]) continue;
        marked[k] = 1;
        points.push_back(k);
    }
    return points;
}

// One pass of the fitting: each fitted point changed exactly once.
template <typename Change>
void ForEachFittedPoint(Workspace& ws, const std::vector<std::int32_t>& points, Change change)
{
    for (const std::int32_t k : points) change(ws.picture[k]);
}

// Column or row of a fitted value: its ceiling, taken as the value truncated toward zero plus 1 when a positive
// fraction was cut off. A ceiling beyond the 32-bit range saturates to INT32_MIN or INT32_MAX, and a value that
// is not a number (which only a point that no command built could hold) counts as INT32_MIN; such a point lies
// far off the picture, gets no pixel, and its lines are cut off at the bitmap's edges.
std::int64_t Ceiling(double v)
{
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    if (!(v >= static_cast<double>(lowest))) return lowest;
    if (v > static_cast<double>(highest)) return highest;
    const auto truncated = static_cast<std::int64_t>(v);
    return v > static_cast<double>(truncated) ? truncated + 1 : truncated;
}

// Position of a point in the picture: X = ceiling(P), Y = H − ceiling(Q). Held in 64 bits, so that neither
// H − ceiling(Q) nor the shifts of a number's cell can overflow.
struct Position {
    std::int64_t X;
    std::int64_t Y;
};

Position PositionOf(const PicturePoint& p, std::int32_t H)
{
    return Position{Ceiling(p.P), std::int64_t{H} - Ceiling(p.Q)};
}

// Position of a point the fit placed. The fit puts P within 0..W and Q within 0..H, but its last rounding can
// leave the largest a step above W (or H), whose ceiling is W + 1 (row −1): such a point takes the last column
// (the top row), so that it keeps its pixel and its lines end on it. Its P and Q stay as the fit left them.
Position FittedPositionOf(const PicturePoint& p, std::int32_t W, std::int32_t H)
{
    const Position at = PositionOf(p, H);
    return Position{std::min(at.X, std::int64_t{W}), std::max(at.Y, std::int64_t{0})};
}

// Marks of the points that the fit placed, by number: the point of every command 1..Cmdn.
std::vector<std::uint8_t> FittedMarks(const Workspace& ws)
{
    std::vector<std::uint8_t> marked(kNpmax + 1, 0);
    for (std::int32_t c = 1; c <= ws.Cmdn; ++c) marked[ws.i1[c]] = 1;
    return marked;
}

}  // namespace

PictureBox BoxOfBuiltPoints(const Workspace& ws)
{
    // Strict tests, so a point equal to a bound leaves it.
    const PicturePoint& start = ws.picture[ws.i1[1]];
    PictureBox box{start.P, start.P, start.Q, start.Q};
    for (std::int32_t c = 2; c <= ws.Cmdn; ++c) {
        const PicturePoint& p = ws.picture[ws.i1[c]];
        if (p.P < box.Pmin) box.Pmin = p.P;
        if (p.P > box.Pmax) box.Pmax = p.P;
        if (p.Q < box.Qmin) box.Qmin = p.Q;
        if (p.Q > box.Qmax) box.Qmax = p.Q;
    }
    return box;
}

void FitToPicture(Workspace& ws, std::int32_t W, std::int32_t H)
{
    // Without commands there is nothing to fit.
    if (ws.Cmdn < 1) return;
    FitToBox(ws, W, H, BoxOfBuiltPoints(ws));
}

PictureFit FitOfBox(const PictureBox& box, std::int32_t W, std::int32_t H)
{
    double dP = Store(Dbl(box.Pmax) - box.Pmin);
    double dQ = Store(Dbl(box.Qmax) - box.Qmin);
    // A zero extent faults here: division by zero, or an invalid operation when W (or H) is 0 as well.
    const double kP = Store(Dbl(static_cast<double>(W)) / dP);
    const double kQ = Store(Dbl(static_cast<double>(H)) / dQ);
    PictureFit fit;
    fit.Pmin = box.Pmin;
    fit.Qmin = box.Qmin;
    // The height limits the picture when kP > kQ; otherwise, a tie included, the width does.
    fit.centresP = kP > kQ;
    fit.Scale = fit.centresP ? kQ : kP;
    dP = Store(Dbl(dP) * fit.Scale);
    dQ = Store(Dbl(dQ) * fit.Scale);
    // Centre along the axis with room to spare.
    fit.offset = fit.centresP ? Store((Dbl(static_cast<double>(W)) - dP) / 2.0)
                              : Store((Dbl(static_cast<double>(H)) - dQ) / 2.0);
    return fit;
}

PictureBox BoxOfPoints(const std::vector<PicturePoint>& points)
{
    PictureBox box{points[0].P, points[0].P, points[0].Q, points[0].Q};
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double p = points[i].P;
        const double q = points[i].Q;
        if (p < box.Pmin) box.Pmin = p;
        if (p > box.Pmax) box.Pmax = p;
        if (q < box.Qmin) box.Qmin = q;
        if (q > box.Qmax) box.Qmax = q;
    }
    return box;
}

FittedValue ApplyFit(const PictureFit& fit, double P, double Q)
{
    // The same operations as the passes of FitToBox, each rounded to double; plain doubles do them bit for bit.
    P = P - fit.Pmin;
    Q = Q - fit.Qmin;
    P = P * fit.Scale;
    Q = Q * fit.Scale;
    if (fit.centresP) P = P + fit.offset;
    else Q = Q + fit.offset;
    return FittedValue{P, Q};
}

PictureDot DotAt(std::int32_t number, double P, double Q, std::int32_t W, std::int32_t H)
{
    const PicturePoint point{P, Q};
    Position at = PositionOf(point, H);
    if (at.X == std::int64_t{W} + 1) at.X = W;
    if (at.Y == -1) at.Y = 0;
    const bool drawn = at.X >= 0 && at.X <= W && at.Y >= 0 && at.Y <= H;
    return PictureDot{number, P, Q, at.X, at.Y, drawn};
}

void FitToBox(Workspace& ws, std::int32_t W, std::int32_t H, const PictureBox& box)
{
    if (ws.Cmdn < 1) return;
    const std::vector<std::int32_t> fitted = FittedPoints(ws);
    const double Pmin = box.Pmin;
    const double Qmin = box.Qmin;

    ForEachFittedPoint(ws, fitted, [&](PicturePoint& p) {
        p.P = Store(Dbl(p.P) - Pmin);
        p.Q = Store(Dbl(p.Q) - Qmin);
    });

    const PictureFit fit = FitOfBox(box, W, H);
    ForEachFittedPoint(ws, fitted, [&](PicturePoint& p) {
        p.P = Store(Dbl(p.P) * fit.Scale);
        p.Q = Store(Dbl(p.Q) * fit.Scale);
    });

    if (fit.centresP) ForEachFittedPoint(ws, fitted, [&](PicturePoint& p) { p.P = Store(Dbl(p.P) + fit.offset); });
    else ForEachFittedPoint(ws, fitted, [&](PicturePoint& p) { p.Q = Store(Dbl(p.Q) + fit.offset); });
}

void PaintPicture(const Picture& picture, Canvas& canvas)
{
    for (const PictureDot& dot : picture.dots)
        if (dot.drawn) canvas.SetPixel(dot.X, dot.Y, kBlack);
    for (const PictureLine& line : picture.lines) {
        canvas.SetPenStyle(line.kind == LineKind::Solid ? PenStyle::Solid : PenStyle::Dotted);
        canvas.MoveTo(line.fromX, line.fromY);
        canvas.LineTo(line.toX, line.toY);
    }
    for (const PictureNumber& number : picture.numbers) canvas.TextOut(number.X, number.Y, number.text);
}

void DrawPicture(Workspace& ws, Report& report, PictureSurface& surface)
{
    Picture picture;
    DrawPicture(ws, report, surface, picture);
}

void DrawPicture(Workspace& ws, Report& report, PictureSurface& surface, Picture& picture)
{
    DrawPicture(ws, report, surface, picture, FitRule{});
}

void DrawPicture(Workspace& ws, Report& report, PictureSurface& surface, Picture& picture, const FitRule& fit)
{
    const PixelSize control = surface.PictureControlSize();
    const std::int32_t W = control.width - 1;
    const std::int32_t H = control.height - 1;

    if (fit) fit(ws, W, H);
    else FitToPicture(ws, W, H);

    // The first call of the program's life creates the bitmap. Only the part within the screen's size is
    // cleared; a larger bitmap keeps the rest. No bitmap where no one wants the pixels.
    std::optional<Canvas> canvas;
    if (surface.WantsPixels()) {
        canvas.emplace(surface.PictureCanvas());
        const PixelSize screen = surface.ScreenSize();
        canvas->PaintWhite(0, 0, screen.width, screen.height);
    }

    report.WriteLine(PictureTableHeading());
    report.WriteLine(PictureColumnHeading());

    picture.clear();
    picture.dots.reserve(static_cast<std::size_t>(std::max(ws.Cmdn, 0)));
    picture.lines.reserve(2 * static_cast<std::size_t>(std::max(ws.Cmdn, 0)));
    picture.width = canvas ? canvas->bitmap().width() : control.width;
    picture.height = canvas ? canvas->bitmap().height() : control.height;
    picture.H = H;

    // Points, each with its table line. The pixel test uses the control's size; the canvas then cuts off what
    // lies outside a bitmap of another size.
    for (std::int32_t c = 1; c <= ws.Cmdn; ++c) {
        const std::int32_t k = ws.i1[c];
        const PicturePoint& p = ws.picture[k];
        report.WriteLine(PictureTableLine(k, p.P, p.Q));
        const Position at = FittedPositionOf(p, W, H);
        const bool drawn = at.X >= 0 && at.X <= W && at.Y >= 0 && at.Y <= H;
        picture.dots.push_back(PictureDot{k, p.P, p.Q, at.X, at.Y, drawn});
    }

    // Lines; the first command has none, whatever its kind. A base point that no command built (the command reader
    // refuses one; only a workspace filled by hand holds it) keeps its plain position.
    const std::vector<std::uint8_t> fitted = FittedMarks(ws);
    for (std::int32_t c = 2; c <= ws.Cmdn; ++c) {
        // Command 1: one solid line from its base point; command 2: a dotted line from each base point.
        const bool solid = DrawsSolidLines(ws.Cmd[c]);
        const std::int32_t built = ws.i1[c];
        const PicturePoint& to = ws.picture[built];
        const Position toAt = FittedPositionOf(to, W, H);
        for (const std::int32_t base : {ws.i2[c], ws.i3[c]}) {
            const PicturePoint& from = ws.picture[base];
            const Position fromAt = fitted[base] ? FittedPositionOf(from, W, H) : PositionOf(from, H);
            picture.lines.push_back(PictureLine{c, solid ? LineKind::Solid : LineKind::Dotted, base, built, from.P,
                                                from.Q, to.P, to.Q, fromAt.X, fromAt.Y, toAt.X, toAt.Y});
            if (solid) break;
        }
    }

    // Numbers below their point, or to its left and above it near the right edge and the bottom.
    if (surface.NomeraTicked()) {
        picture.numbers.reserve(static_cast<std::size_t>(std::max(ws.Cmdn, 0)));
        for (std::int32_t c = 1; c <= ws.Cmdn; ++c) {
            const std::int32_t k = ws.i1[c];
            const PicturePoint& p = ws.picture[k];
            const Position at = FittedPositionOf(p, W, H);
            const std::int32_t dx = at.X > std::int64_t{W} - kNumberLeft ? -kNumberLeft : 0;
            const std::int32_t dy = at.Y > std::int64_t{H} - kNumberAbove ? -kNumberAbove : kNumberBelow;
            picture.numbers.push_back(
                PictureNumber{k, std::to_string(k), p.P, p.Q, dx, dy, at.X + dx, at.Y + dy});
        }
    }

    if (canvas) PaintPicture(picture, *canvas);
}

}  // namespace zorvanta
