// Two pictures of one construction, the second placed by the first's fit.
#include "compare/compare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>

#include "picture/canvas.h"
#include "picture/shortest_double.h"
#include "picture/svg_file.h"
#include "workspace/workspace.h"

namespace zorvanta {
namespace {

std::string Number(double value)
{
    char buffer[40];
    char* end = ShortestDouble(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

// Whether the two runs built the same construction: the same points by the same commands from the same bases.
bool SameConstruction(const RunDetails& a, const RunDetails& b)
{
    // Equal sizes first, so that index i is valid in both. Labels and places are not compared: P
    // and Q may well differ, as the second run has another L.
    if (a.points.size() != b.points.size()) return false;
    for (std::size_t i = 0; i < a.points.size(); ++i) {
        const BuiltPoint& p = a.points[i];
        const BuiltPoint& q = b.points[i];
        if (p.number != q.number || p.command != q.command || p.kind != q.kind || p.base1 != q.base1 ||
            p.base2 != q.base2)
            return false;
    }
    return true;
}

std::string CsvField(const std::string& text)
{
    // A text such as A "1", B becomes "A ""1"", B": inner quotes are doubled and one pair goes
    // around the whole.
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view with)
{
    // Goes on behind the inserted text. A replacement may contain the pattern, as the id prefix
    // does, and searching it again would never end. `what` must not be empty, since an empty text
    // is found at every place.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// An arrow's head: two strokes kArrowHead back from its end, on either side of it. Only correctly rounded
// operations, so that the head is the same on every machine.
void Head(RealPoint from, RealPoint to, RealPoint& head1, RealPoint& head2)
{
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // The form !(length > 0) also catches a NaN length. Both strokes then shrink to the tip, and
    // the division by the length is never reached.
    if (!(length > 0) || !std::isfinite(length)) {
        head1 = head2 = to;
        return;
    }
    const double ux = dx / length, uy = dy / length;
    // Back along the arrow, turned by the angle each way.
    const double bx = -ux * kArrowCos, by = -uy * kArrowCos;
    // A quarter turn from the arrow, scaled by the sine. For an arrow from (0, 0) to (10, 0) the
    // head's ends come out near (5.498, 2.175) and (5.498, -2.175).
    const double px = -uy * kArrowSin, py = ux * kArrowSin;
    head1 = RealPoint{to.x + kArrowHead * (bx + px), to.y + kArrowHead * (by + py)};
    head2 = RealPoint{to.x + kArrowHead * (bx - px), to.y + kArrowHead * (by - py)};
}

// The clamp comes first because llround's result is unspecified when the value does not fit; 1e12
// is far inside 64 bits.
std::int64_t Rounded(double v) { return static_cast<std::int64_t>(std::llround(std::clamp(v, -1e12, 1e12))); }

}  // namespace

// A pixel once coloured is no longer white, so of several layers painted in turn the first one
// stays on top.
void PaintUnder(Bitmap& out, const Bitmap& layer, std::uint32_t colour)
{
    for (int y = 0; y < out.height(); ++y) {
        std::uint32_t* row = out.row(y);
        const std::uint32_t* from = layer.row(y);
        for (int x = 0; x < out.width(); ++x)
            if (row[x] == kWhite && from[x] == kBlack) row[x] = colour;
    }
}

std::string SvgColourText(std::uint32_t rgb)
{
    // Just room for the #, six digits and the closing NUL, which is why the colour is masked to 24
    // bits.
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFFu));
    return text;
}

std::variant<Comparison, std::string> Compare(const RunOutcome& first, const RunOutcome& second, PixelSize size)
{
    if (first.end != RunEnd::Drew || !first.L) return std::string("the picture's run did not draw");
    if (second.end != RunEnd::Drew || !second.L) return std::string("the run at the second L did not draw");
    const RunDetails& one = first.details;
    const RunDetails& two = second.details;
    // The loop below pairs the first run's points and dots by index, hence the equal counts. A
    // second run without points is caught here, before SameConstruction would put it down to
    // changed files.
    if (one.points.size() != first.picture.dots.size() || (two.points.empty() && !one.points.empty()))
        return std::string("a run kept no points to compare");
    if (!SameConstruction(one, two))
        return std::string("the two runs built different constructions: the files changed between them");
    Comparison out;
    out.L = *first.L;
    out.L2 = *second.L;
    out.ghost.width = first.picture.width;
    out.ghost.height = first.picture.height;
    out.ghost.H = first.picture.H;
    // With nothing built there is no box to fit: the comparison comes back with both L values and
    // the ghost's size, but without moves.
    if (one.points.empty()) return out;

    // The largest pixel indexes, not the size: a width of 800 gives W = 799.
    const std::int32_t W = size.width - 1;
    const std::int32_t H = size.height - 1;
    std::vector<PicturePoint> built;
    built.reserve(one.points.size());
    for (const BuiltPoint& p : one.points) built.push_back(PicturePoint{p.P, p.Q});
    // The box is taken from the first run alone. With the second run's points in it the fit could
    // change, and the test against the drawn dots below would fail.
    const PictureBox box = BoxOfPoints(built);
    out.fit = FitOfBox(box, W, H);

    // Each point's place at the second L by the first fit, by number; the picture's own, checked against the fit.
    std::map<std::int32_t, std::size_t> seen;  // number -> its move
    for (std::size_t i = 0; i < two.points.size(); ++i) {
        const BuiltPoint& p = two.points[i];
        const PictureDot& drawn = first.picture.dots[i];
        if (seen.count(p.number)) continue;
        Move move;
        move.number = p.number;
        move.label = one.points[i].label;
        move.command = p.command;
        move.ghost = ApplyFit(out.fit, p.P, p.Q);
        move.point = FittedValue{drawn.P, drawn.Q};
        const FittedValue again = ApplyFit(out.fit, one.points[i].P, one.points[i].Q);
        // Exact comparison works because the same points, size and arithmetic give the same
        // doubles; a difference means that W and H are not those of the drawing.
        if (again.P != drawn.P || again.Q != drawn.Q)
            return std::string("the picture was not drawn at the size given");
        move.ghostDot = DotAt(p.number, move.ghost.P, move.ghost.Q, W, H);
        move.pointDot = drawn;
        // A ghost at (100, 50) and a point at (103, 54) give dP = 3, dQ = 4 and pixels = 5.
        move.dP = move.point.P - move.ghost.P;
        move.dQ = move.point.Q - move.ghost.Q;
        move.pixels = std::sqrt(move.dP * move.dP + move.dQ * move.dQ);
        seen[p.number] = out.moves.size();
        out.moves.push_back(std::move(move));
    }

    // The ghost: the second run's dots on the picture and its lines, in the picture's order.
    for (std::size_t i = 0; i < two.points.size(); ++i) {
        const Move& move = out.moves[seen.at(two.points[i].number)];
        if (move.ghostDot.drawn) out.ghost.dots.push_back(move.ghostDot);
    }
    for (const PictureLine& line : first.picture.lines) {
        // A base point that no command built has no place at the second L: its line has no ghost.
        const auto base = seen.find(line.from);
        if (base == seen.end()) continue;
        const PictureDot& from = out.moves[base->second].ghostDot;
        // line.to, unlike line.from, must be a number that a command built: at throws
        // std::out_of_range otherwise.
        const PictureDot& to = out.moves[seen.at(line.to)].ghostDot;
        PictureLine ghost = line;
        ghost.fromP = from.P;
        ghost.fromQ = from.Q;
        ghost.fromX = from.X;
        ghost.fromY = from.Y;
        ghost.toP = to.P;
        ghost.toQ = to.Q;
        ghost.toX = to.X;
        ghost.toY = to.Y;
        out.ghost.lines.push_back(ghost);
    }

    // Has to come after the ghost is built: `seen` holds indexes into the moves, and sorting
    // earlier would make the dots and lines pick the wrong ones.
    std::stable_sort(out.moves.begin(), out.moves.end(),
                     [](const Move& a, const Move& b) { return a.pixels > b.pixels; });
    return out;
}

RunOutcome RunAtSecondL(const RunRequest& first, const std::string& lText, std::function<void(const RunBox&)> boxShown)
{
    RunRequest request;
    // Only the input, nomera and size come from the first request. Another field that influences
    // the construction has to be copied here as well, or the two runs may stop matching.
    request.input = first.input;
    request.lText = lText;
    request.nomera = first.nomera;
    request.size = first.size;
    request.report = ReportTo::None;
    request.keep.points = true;
    request.keep.bitmap = false;
    request.boxShown = std::move(boxShown);
    return RunConstruction(request);
}

std::string MovesCsv(const Comparison& comparison)
{
    std::string out = "point,label,dP,dQ,dpixel\n";
    for (const Move& move : comparison.moves)
        out += std::to_string(move.number) + ',' + CsvField(move.label) + ',' + Number(move.dP) + ',' +
               Number(move.dQ) + ',' + Number(move.pixels) + '\n';
    return out;
}

std::vector<MoveArrow> MoveArrows(const Picture& picture, const Comparison& comparison)
{
    std::vector<MoveArrow> arrows;
    for (const Move& move : comparison.moves) {
        if (!move.Moved()) continue;
        MoveArrow arrow;
        arrow.number = move.number;
        // Positions are converted before Head is called, so the head's length counts in the files'
        // units here, while OverlayBitmap works it out in pixels.
        arrow.from = RealPosition(picture, move.ghostDot);
        arrow.to = RealPosition(picture, move.pointDot);
        Head(arrow.from, arrow.to, arrow.head1, arrow.head2);
        arrows.push_back(arrow);
    }
    return arrows;
}

Bitmap OverlayBitmap(const Bitmap& bitmap, const Picture& picture, const Comparison& comparison, bool arrows)
{
    Bitmap out = bitmap;
    // The numbers' cells are taken out of the layers under the picture, and given back after.
    Bitmap cells(bitmap.width(), bitmap.height());
    for (const PictureNumber& number : picture.numbers) {
        const std::int64_t right = number.X + static_cast<std::int64_t>(number.text.size()) * kNumberCellWidth;
        // Both ranges are clipped to the bitmap, so a number partly or wholly off it marks only
        // pixels that exist.
        for (std::int64_t y = std::max<std::int64_t>(number.Y, 0);
             y < std::min<std::int64_t>(number.Y + kNumberCellHeight, bitmap.height()); ++y)
            for (std::int64_t x = std::max<std::int64_t>(number.X, 0); x < std::min<std::int64_t>(right, bitmap.width());
                 ++x)
                cells.setPixel(static_cast<int>(x), static_cast<int>(y), kBlack);
    }
    if (arrows) {
        // In pixels: from the ghost's pixel to the point's, the head's strokes ending on the point's pixel.
        Bitmap layer(bitmap.width(), bitmap.height());
        Canvas canvas(layer);
        for (const Move& move : comparison.moves) {
            if (!move.Moved()) continue;
            const RealPoint from{static_cast<double>(move.ghostDot.X), static_cast<double>(move.ghostDot.Y)};
            const RealPoint to{static_cast<double>(move.pointDot.X), static_cast<double>(move.pointDot.Y)};
            RealPoint head1, head2;
            Head(from, to, head1, head2);
            canvas.MoveTo(move.ghostDot.X, move.ghostDot.Y);
            canvas.LineTo(move.pointDot.X, move.pointDot.Y);
            for (const RealPoint head : {head1, head2}) {
                canvas.MoveTo(Rounded(head.x), Rounded(head.y));
                canvas.LineTo(move.pointDot.X, move.pointDot.Y);
            }
        }
        // The arrows go in before the ghost: as PaintUnder fills white pixels only, they win where
        // the two cross.
        PaintUnder(out, layer, kMoveColour);
    }
    Bitmap ghost(bitmap.width(), bitmap.height());
    Canvas canvas(ghost);
    PaintPicture(comparison.ghost, canvas);
    PaintUnder(out, ghost, kGhostColour);
    // Copies the cells back from the unchanged bitmap: a white pixel in a number's cell that took
    // the ghost's colour turns white again.
    for (int y = 0; y < out.height(); ++y) {
        std::uint32_t* row = out.row(y);
        const std::uint32_t* from = bitmap.row(y);
        const std::uint32_t* cell = cells.row(y);
        for (int x = 0; x < out.width(); ++x)
            if (cell[x] == kBlack) row[x] = from[x];
    }
    return out;
}

std::string PictureLayersSvg(const Picture& picture, const std::string& prefix, std::uint32_t colour)
{
    std::string svg = EncodeSvg(picture);
    // The cut and the replacements rely on EncodeSvg's exact wording: the opening of the points
    // layer, the closing tag, the id attributes and the black must be written just so, with the
    // points layer first.
    const std::size_t from = svg.find("<g id=\"points\"");
    const std::size_t to = svg.rfind("</svg>");
    svg = svg.substr(from, to - from);
    // The leading space limits the match to attributes named id; one such as data-id is left
    // alone. The prefix keeps these ids apart from the picture's own in the same document.
    ReplaceAll(svg, " id=\"", " id=\"" + prefix);
    ReplaceAll(svg, "#000000", SvgColourText(colour));
    return svg;
}

std::string EncodeOverlaySvg(const Picture& picture, const Comparison& comparison, bool arrows)
{
    std::string svg = EncodeSvg(picture);
    std::string under = "<g id=\"ghost\" inkscape:groupmode=\"layer\" inkscape:label=\"Ghost, L = " +
                        std::to_string(comparison.L2) + "\" data-l=\"" + std::to_string(comparison.L2) + "\">\n" +
                        PictureLayersSvg(comparison.ghost, "ghost-", kGhostColour) + "</g>\n";
    if (arrows) {
        under += "<g id=\"moves\" inkscape:groupmode=\"layer\" inkscape:label=\"Moves\" fill=\"none\" stroke=\"" +
                 SvgColourText(kMoveColour) + "\" stroke-width=\"0.75\" stroke-linecap=\"round\">\n";
        for (const MoveArrow& arrow : MoveArrows(picture, comparison)) {
            // Far off the picture an arrow keeps only its part near it, its head on the point.
            RealPoint from = arrow.from;
            // Only the start is replaced; the tip and the head stay as MoveArrows gave them. When
            // VisiblePart returns nothing, the whole arrow is written.
            if (const auto part = VisiblePart(picture, arrow.from, arrow.to, kVectorMargin)) from = part->from;
            under += "<path id=\"move-" + std::to_string(arrow.number) + "\" data-point=\"" +
                     std::to_string(arrow.number) + "\" d=\"M" + Number(from.x) + ' ' + Number(from.y) + " L" +
                     Number(arrow.to.x) + ' ' + Number(arrow.to.y) + " M" + Number(arrow.head1.x) + ' ' +
                     Number(arrow.head1.y) + " L" + Number(arrow.to.x) + ' ' + Number(arrow.to.y) + " L" +
                     Number(arrow.head2.x) + ' ' + Number(arrow.head2.y) + "\"/>\n";
        }
        under += "</g>\n";
    }
    // SVG paints in document order, later elements on top, so this place puts the ghost lowest,
    // then the arrows, then the picture. The tag must be there: inserting at npos throws
    // std::out_of_range.
    svg.insert(svg.find("<g id=\"points\""), under);
    return svg;
}

std::optional<std::string> SaveOverlaySvg(const Picture& picture, const Comparison& comparison, bool arrows,
                                          const std::string& path, const FileCalls& calls)
{
    // The text is complete before ReplaceFile is called, so the callback only has to write it, in
    // one piece.
    const std::string text = EncodeOverlaySvg(picture, comparison, arrows);
    return ReplaceFile(path, [&text](FileSink& sink) { return sink.Write(text.data(), text.size()); }, calls);
}

std::optional<std::string> SaveMovesCsv(const Comparison& comparison, const std::string& path,
                                        const FileCalls& calls)
{
    const std::string text = MovesCsv(comparison);
    return ReplaceFile(path, [&text](FileSink& sink) { return sink.Write(text.data(), text.size()); }, calls);
}

}  // namespace zorvanta
