// The SVG file of the picture.
#include "picture/svg_file.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "picture/picture.h"
#include "picture/shortest_double.h"

namespace zorvanta {
namespace {

// Appends text to the file, with numbers in their shortest exact form. With a sink, the text goes to the file in
// pieces of about kPiece bytes, each written once an element that ends past it is complete, so that a large
// picture's file never stands whole in memory.
class SvgText {
public:
    static constexpr std::size_t kPiece = 64 * 1024;

    explicit SvgText(std::string& out, FileSink* sink = nullptr) : out_(out), sink_(sink) {}

    // After an element: writes the text so far when it has grown past a piece.
    void ElementDone()
    {
        if (sink_ && out_.size() >= kPiece) WriteOut();
    }
    // Writes what is left; false when a write failed.
    bool Finish()
    {
        if (sink_) WriteOut();
        return written_;
    }

    SvgText& operator<<(std::string_view text)
    {
        out_ += text;
        return *this;
    }
    SvgText& operator<<(char c)
    {
        out_ += c;
        return *this;
    }
    SvgText& operator<<(double value)
    {
        // The shortest form that reads back as the same double, so that nothing is lost at any zoom.
        char buffer[32];
        char* end = ShortestDouble(buffer, buffer + sizeof buffer, value);
        out_.append(buffer, end);
        return *this;
    }
    SvgText& operator<<(std::int64_t value)
    {
        char buffer[24];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        out_.append(buffer, end);
        return *this;
    }
    SvgText& operator<<(std::int32_t value) { return *this << std::int64_t{value}; }

    // Text content: the characters that XML gives a meaning, escaped.
    SvgText& Escaped(std::string_view text)
    {
        for (const char c : text) {
            switch (c) {
            case '<': out_ += "&lt;"; break;
            case '>': out_ += "&gt;"; break;
            case '&': out_ += "&amp;"; break;
            default: out_ += c;
            }
        }
        return *this;
    }

private:
    void WriteOut()
    {
        if (written_ && !out_.empty()) written_ = sink_->Write(out_.data(), out_.size());
        out_.clear();
    }

    std::string& out_;
    FileSink* sink_;
    bool written_ = true;
};

// A number in its shortest exact form, for an attribute built as a string.
std::string Number(double value)
{
    std::string text;
    SvgText(text) << value;
    return text;
}

// A point built by more than one command is drawn more than once; its later elements get the id with "-2", "-3"
// and so on, so that every id stays unique.
class Ids {
public:
    std::string Next(char prefix, std::int32_t number)
    {
        std::string id = prefix + std::to_string(number);
        const std::uint64_t key = (std::uint64_t{static_cast<unsigned char>(prefix)} << 32) |
                                  static_cast<std::uint32_t>(number);
        const int seen = ++seen_[key];
        if (seen > 1) id += "-" + std::to_string(seen);
        return id;
    }

private:
    std::unordered_map<std::uint64_t, int> seen_;  // by prefix and number
};

void Layer(SvgText& svg, std::string_view id, std::string_view label, std::string_view style)
{
    svg << "<g id=\"" << id << "\" inkscape:groupmode=\"layer\" inkscape:label=\"" << label << "\" " << style
        << ">\n";
}

void Line(SvgText& svg, const Picture& picture, const PictureLine& line, std::string_view id)
{
    RealPoint from = RealFrom(picture, line);
    RealPoint to = RealTo(picture, line);
    double skipped = 0.0;
    // A line that runs far beyond the picture keeps only the part near it, so that the numbers stay small; a
    // dotted one keeps its dashes' phase.
    if (const auto part = VisiblePart(picture, from, to, kVectorMargin)) {
        from = part->from;
        to = part->to;
        skipped = part->skipped;
    }
    svg << "<line id=\"" << id << "\" data-command=\"" << line.command << "\" data-from=\"" << line.from
        << "\" data-to=\"" << line.to << "\" x1=\"" << from.x << "\" y1=\"" << from.y << "\" x2=\"" << to.x
        << "\" y2=\"" << to.y << '"';
    if (line.kind == LineKind::Dotted && skipped > 0.0) svg << " stroke-dashoffset=\"" << skipped << '"';
    svg << "/>\n";
}

// The file's text, into `svg`.
void WriteSvg(const Picture& picture, SvgText& svg)
{
    const std::int64_t width = picture.width;
    const std::int64_t height = picture.height;

    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" version=\"1.1\" width=\""
        << width << "\" height=\"" << height << "\" viewBox=\"0 0 " << width << ' ' << height << "\">\n"
        << "<title>Zorvanta picture</title>\n"
        << "<rect id=\"background\" x=\"0\" y=\"0\" width=\"" << width << "\" height=\"" << height
        << "\" fill=\"#ffffff\"/>\n";

    Ids ids;
    Layer(svg, "points", "Points", "fill=\"#000000\" stroke=\"none\"");
    // A point is the unit square around its position: for a whole-number position, the very pixel the bitmap
    // sets.
    for (const PictureDot& dot : picture.dots) {
        const RealPoint at = RealPosition(picture, dot);
        svg << "<rect id=\"" << ids.Next('p', dot.number) << "\" data-point=\"" << dot.number << "\" x=\""
            << at.x - 0.5 << "\" y=\"" << at.y - 0.5 << "\" width=\"1\" height=\"1\"/>\n";
        svg.ElementDone();
    }
    svg << "</g>\n";

    const std::string_view lineStyle = "fill=\"none\" stroke=\"#000000\" stroke-width=\"1\" stroke-linecap=\"butt\"";
    Layer(svg, "solid-lines", "Solid lines", lineStyle);
    for (const PictureLine& line : picture.lines) {
        if (line.kind != LineKind::Solid) continue;
        Line(svg, picture, line, "c" + std::to_string(line.command));
        svg.ElementDone();
    }
    svg << "</g>\n";

    Layer(svg, "dotted-lines", "Dotted lines",
          std::string(lineStyle) + " stroke-dasharray=\"" + Number(kDashOn) + ' ' + Number(kDashOff) + '"');
    for (std::size_t i = 0; i < picture.lines.size(); ++i) {
        const PictureLine& line = picture.lines[i];
        if (line.kind != LineKind::Dotted) continue;
        // A command 2 draws two lines, from its first base point (a), then from its second (b).
        const bool second = i > 0 && picture.lines[i - 1].kind == LineKind::Dotted &&
                            picture.lines[i - 1].command == line.command;
        Line(svg, picture, line, "c" + std::to_string(line.command) + (second ? 'b' : 'a'));
        svg.ElementDone();
    }
    svg << "</g>\n";

    // A number is text in the bitmap's monospace cell, on its baseline below the digits, stretched or squeezed to
    // the cell's width; the white cell hides what lies under it.
    Layer(svg, "numbers", "Numbers",
          "font-family=\"DejaVu Sans Mono, monospace\" font-size=\"" + Number(kNumberFontSize) +
              "\" fill=\"#000000\"");
    for (const PictureNumber& number : picture.numbers) {
        const RealPoint cell = RealCell(picture, number);
        const std::int64_t cellWidth = static_cast<std::int64_t>(number.text.size()) * kNumberCellWidth;
        svg << "<g id=\"" << ids.Next('n', number.number) << "\" data-point=\"" << number.number << "\">"
            << "<rect x=\"" << cell.x << "\" y=\"" << cell.y << "\" width=\"" << cellWidth << "\" height=\""
            << std::int64_t{kNumberCellHeight} << "\" fill=\"#ffffff\"/>"
            << "<text x=\"" << cell.x << "\" y=\"" << cell.y + kNumberBaseline << "\" textLength=\"" << cellWidth
            << "\" lengthAdjust=\"spacingAndGlyphs\">";
        svg.Escaped(number.text) << "</text></g>\n";
        svg.ElementDone();
    }
    svg << "</g>\n</svg>\n";
}

}  // namespace

std::string EncodeSvg(const Picture& picture)
{
    std::string out;
    out.reserve(4096 + picture.dots.size() * 96 + picture.lines.size() * 192 + picture.numbers.size() * 272);
    SvgText svg(out);
    WriteSvg(picture, svg);
    return out;
}

std::optional<std::string> SaveSvg(const Picture& picture, const std::string& path, const FileCalls& calls)
{
    return ReplaceFile(
        path,
        [&picture](FileSink& sink) {
            std::string piece;
            piece.reserve(SvgText::kPiece + 4096);
            SvgText svg(piece, &sink);
            WriteSvg(picture, svg);
            return svg.Finish();
        },
        calls);
}

}  // namespace zorvanta
