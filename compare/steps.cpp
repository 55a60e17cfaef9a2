// The picture at each step of its construction.
#include "compare/steps.h"

#include <algorithm>
#include <cmath>

#include "compare/compare.h"
#include "picture/canvas.h"
#include "picture/drawing.h"
#include "picture/shortest_double.h"
#include "sweep/panel_pixels.h"
#include "sweep/svg_sheet.h"

namespace zorvanta {
namespace {

// Copies just the frame: the dots, lines and numbers start empty for SplitAtStep to fill, and the
// parts keep the whole picture's size, so their bitmaps line up.
Picture EmptyLike(const Picture& picture)
{
    Picture out;
    out.width = picture.width;
    out.height = picture.height;
    out.H = picture.H;
    return out;
}

std::string Number(double value)
{
    char buffer[40];
    char* end = ShortestDouble(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

// The marks of the current command: a ring around its point and a band three pixels wide along its lines.
void PaintMarks(const Picture& current, Canvas& canvas)
{
    // Draws each line nine times, shifted by -1, 0 and 1 both ways, so the band also reaches one
    // pixel past the line's ends.
    for (const PictureLine& line : current.lines)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                canvas.MoveTo(line.fromX + dx, line.fromY + dy);
                canvas.LineTo(line.toX + dx, line.toY + dy);
            }
    // The ring: the pixels less than half a pixel from the circle, (R - 1/2)² < dx² + dy² < (R + 1/2)², in whole
    // numbers.
    constexpr int inner = kMarkRadius * kMarkRadius - kMarkRadius + 1;
    // With R = 4 the bounds are 16 - 4 + 1 = 13 and 16 + 4 = 20, standing for 12.25 and 20.25:
    // offset (3, 2) gives 13 and is painted, while (2, 2) gives 8 and (4, 3) gives 25 and are not.
    constexpr int outer = kMarkRadius * kMarkRadius + kMarkRadius;
    for (const PictureDot& dot : current.dots)
        for (int dy = -kMarkRadius - 1; dy <= kMarkRadius + 1; ++dy)
            for (int dx = -kMarkRadius - 1; dx <= kMarkRadius + 1; ++dx)
                if (dx * dx + dy * dy >= inner && dx * dx + dy * dy <= outer) canvas.SetPixel(dot.X + dx, dot.Y + dy, kBlack);
}

}  // namespace

StepParts SplitAtStep(const Picture& picture, std::int32_t k)
{
    StepParts parts;
    parts.N = static_cast<std::int32_t>(picture.dots.size());
    // A step out of range is clamped, not refused: at 0 or below every dot is later and none is
    // current, and above N it is step N. A picture without dots gives N = 0 and k = 0.
    parts.k = std::clamp(k, std::int32_t{0}, parts.N);
    parts.done = EmptyLike(picture);
    parts.later = EmptyLike(picture);
    parts.current = EmptyLike(picture);
    // The dots and numbers are the commands' in order, one each; a line names its command.
    for (std::size_t i = 0; i < picture.dots.size(); ++i) {
        const auto command = static_cast<std::int32_t>(i + 1);
        (command <= parts.k ? parts.done : parts.later).dots.push_back(picture.dots[i]);
        // Command k's dot goes into both done and current, so it is drawn in black and marked as
        // well.
        if (command == parts.k) parts.current.dots.push_back(picture.dots[i]);
    }
    for (const PictureLine& line : picture.lines) {
        (line.command <= parts.k ? parts.done : parts.later).lines.push_back(line);
        if (line.command == parts.k) parts.current.lines.push_back(line);
    }
    for (std::size_t i = 0; i < picture.numbers.size(); ++i)
        (static_cast<std::int32_t>(i + 1) <= parts.k ? parts.done : parts.later).numbers.push_back(picture.numbers[i]);
    return parts;
}

Bitmap StepBitmap(const Picture& picture, std::int32_t k, bool hideLater)
{
    const StepParts parts = SplitAtStep(picture, k);
    Bitmap out(picture.width, picture.height);
    {
        Canvas canvas(out);
        PaintPicture(parts.done, canvas);
    }
    Bitmap marks(picture.width, picture.height);
    {
        Canvas canvas(marks);
        PaintMarks(parts.current, canvas);
    }
    // PaintUnder fills just the pixels still white, so the order of the calls decides what wins:
    // done over marks, marks over the later commands.
    PaintUnder(out, marks, kMarkColour);
    if (!hideLater) {
        Bitmap later(picture.width, picture.height);
        Canvas canvas(later);
        PaintPicture(parts.later, canvas);
        PaintUnder(out, later, kFadedColour);
    }
    return out;
}

std::vector<std::int32_t> StepsOf(std::int32_t N, std::int32_t every)
{
    std::vector<std::int32_t> steps;
    if (N < 1) return steps;
    // With a stride of 0 the loop below would never reach N.
    every = std::max(every, std::int32_t{1});
    // The test is k < N because N is added after the loop: N = 10 gives 4, 8, 10 for every = 4,
    // and 5, 10 for every = 5, without a second 10.
    for (std::int32_t k = every; k < N; k += every) steps.push_back(k);
    steps.push_back(N);
    return steps;
}

Sheet StepSheet(const Picture& picture, const std::vector<std::int32_t>& steps, bool hideLater, int columns,
                std::vector<SweepPanel>& panels)
{
    panels.clear();
    panels.reserve(steps.size());
    for (const std::int32_t k : steps) {
        SweepPanel& panel = panels.emplace_back();
        panel.L = k;
        panel.end = RunEnd::Drew;
        panel.bitmap.emplace(StepBitmap(picture, k, hideLater));
        // The panel's picture holds only the commands done, though its bitmap also has the marks
        // and the grey; EncodeStepsSvg adds those to the SVG text itself.
        panel.picture = SplitAtStep(picture, k).done;
    }
    // The sheet points into panels, so it is laid out once they are all there; growing the vector
    // later could move them.
    Sheet sheet = LayOutSheet(panels, PixelSize{picture.width, picture.height}, columns);
    const std::string N = std::to_string(picture.dots.size());
    for (SheetPanel& panel : sheet.panels) {
        panel.id = "step" + std::to_string(panel.L);
        panel.caption = "Command " + std::to_string(panel.L) + " of " + N;
    }
    return sheet;
}

std::string EncodeStepsSvg(const Sheet& sheet, const Picture& picture, bool hideLater)
{
    std::string svg = EncodeSvgSheet(sheet);
    for (const SheetPanel& panel : sheet.panels) {
        const StepParts parts = SplitAtStep(picture, panel.L);
        std::string under;
        // SVG paints in document order, so the later commands come first and the marks cover them,
        // as in StepBitmap.
        if (!hideLater)
            under += "<g id=\"" + panel.id + "-later\" inkscape:label=\"Later commands\">\n" +
                     PictureLayersSvg(parts.later, panel.id + "-later-", kFadedColour) + "</g>\n";
        under += "<g id=\"" + panel.id + "-mark\" inkscape:label=\"Command " + std::to_string(panel.L) +
                 "\" fill=\"none\" stroke=\"" + SvgColourText(kMarkColour) + "\">\n";
        for (const PictureLine& line : parts.current.lines) {
            const auto part = VisiblePart(picture, RealFrom(picture, line), RealTo(picture, line), kVectorMargin);
            if (!part) continue;
            under += "<line data-command=\"" + std::to_string(line.command) + "\" x1=\"" + Number(part->from.x) +
                     "\" y1=\"" + Number(part->from.y) + "\" x2=\"" + Number(part->to.x) + "\" y2=\"" +
                     Number(part->to.y) + "\" stroke-width=\"3\"/>\n";
        }
        // A stroke of 1 around radius 4 covers 3.5 to 4.5, the same ring that PaintMarks tests
        // for.
        for (const PictureDot& dot : parts.current.dots) {
            const RealPoint at = RealPosition(picture, dot);
            under += "<circle data-point=\"" + std::to_string(dot.number) + "\" cx=\"" + Number(at.x) + "\" cy=\"" +
                     Number(at.y) + "\" r=\"" + std::to_string(kMarkRadius) + "\" stroke-width=\"1\"/>\n";
        }
        under += "</g>\n";
        // Under the commands done: just after the panel picture's white background.
        const std::string background = "<rect id=\"" + panel.id + "-background\"";
        // The search starts afresh for each panel since the inserts shift the text. The suffix
        // after the id keeps step1 from matching step10.
        const std::size_t at = svg.find(background);
        if (at == std::string::npos) continue;
        svg.insert(svg.find('\n', at) + 1, under);
    }
    return svg;
}

std::optional<std::string> SaveStepsSvg(const Sheet& sheet, const Picture& picture, bool hideLater,
                                        const std::string& path, const FileCalls& calls)
{
    // The whole text is built before ReplaceFile is called, so the sink gets it in a single write.
    const std::string text = EncodeStepsSvg(sheet, picture, hideLater);
    return ReplaceFile(path, [&text](FileSink& sink) { return sink.Write(text.data(), text.size()); }, calls);
}

}  // namespace zorvanta
