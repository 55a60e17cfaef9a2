// The SVG file of the L sweep's sheet.
#include "sweep/svg_sheet.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "picture/svg_file.h"
#include "sweep/sheet.h"

namespace zorvanta {
namespace {

// A 0x00RRGGBB colour as SVG writes it: "#rrggbb".
std::string SvgColour(std::uint32_t rgb)
{
    // Holds '#', six digits and the closing NUL. The mask keeps the number to six digits, so
    // 0x00A0A0A0 gives "#a0a0a0".
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFFu));
    return text;
}

// Makes text fit for SVG content and quoted attributes. Going byte by byte is right for UTF-8,
// since these four characters never occur inside a longer sequence, and an ampersand just written
// is not escaped again.
std::string Escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view with)
{
    // The search resumes behind the inserted text. The replacement for ids itself contains the
    // pattern, so starting again at the same place would never end.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// The picture's own SVG file as a nested viewport at the panel's place: its XML declaration and title left out,
// its ids prefixed with the panel's. The viewport cuts off what lies outside the picture, as the bitmap does.
std::string NestedPicture(const SheetPanel& panel)
{
    std::string svg = EncodeSvg(panel.run->picture);
    // Leaves the opening tag at position 0, which the replacement of the first 5 characters below
    // relies on.
    svg.erase(0, svg.find("<svg "));
    const std::size_t title = svg.find("<title>");
    // Removes the title through the end of its line, so no blank line stays behind.
    if (title != std::string::npos) svg.erase(title, svg.find('\n', title) + 1 - title);
    // Several pictures share one document, where ids must be unique: "p12" in panel L40 becomes
    // "L40-p12". The leading space in the pattern spares attributes whose names merely end in
    // "id".
    ReplaceAll(svg, " id=\"", " id=\"" + panel.id + "-");
    // Swaps the 5 characters of "<svg " for the same tag with a position, keeping the attributes
    // that follow.
    svg.replace(0, 5, "<svg x=\"" + std::to_string(panel.left) + "\" y=\"" + std::to_string(panel.top) + "\" ");
    return svg;
}

}  // namespace

// Builds the whole document in memory, from back to front, as later elements cover earlier ones:
// the white sheet, then for each panel its caption, its frame and its picture or box text.
std::string EncodeSvgSheet(const Sheet& sheet)
{
    const std::string width = std::to_string(sheet.width);
    const std::string height = std::to_string(sheet.height);
    std::string out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" version=\"1.1\" width=\"" +
           width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + ' ' + height + "\">\n" +
           "<title>Zorvanta L sweep</title>\n" + "<rect id=\"sheet\" x=\"0\" y=\"0\" width=\"" + width +
           "\" height=\"" + height + "\" fill=\"#ffffff\"/>\n";
    const std::string panelWidth = std::to_string(sheet.panelWidth);
    const std::string panelHeight = std::to_string(sheet.panelHeight);
    // The frame's half-pixel positions are made as text, ".5" behind a whole number: a left edge
    // of 16 gives "15.5". This holds because positions on the sheet are positive.
    for (const SheetPanel& panel : sheet.panels) {
        const std::string left = std::to_string(panel.left);
        const std::string top = std::to_string(panel.top);
        out += "<g id=\"" + panel.id + "\" inkscape:groupmode=\"layer\" inkscape:label=\"" + panel.caption +
               "\">\n";
        // The font size is cast to int so that it prints as "14"; std::to_string of a double would
        // give "14.000000".
        out += "<text id=\"" + panel.id + "-caption\" x=\"" + left + "\" y=\"" +
               std::to_string(panel.top - kCaptionRaise) + "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"" +
               std::to_string(static_cast<int>(kCaptionSize)) + "\" fill=\"#000000\">" + Escaped(panel.caption) +
               "</text>\n";
        // The frame's stroke lies on the pixels around the picture.
        out += "<rect id=\"" + panel.id + "-frame\" x=\"" + std::to_string(panel.left - 1) + ".5\" y=\"" +
               std::to_string(panel.top - 1) + ".5\" width=\"" + std::to_string(sheet.panelWidth + 1) + "\" height=\"" +
               std::to_string(sheet.panelHeight + 1) + "\" fill=\"none\" stroke=\"" + SvgColour(kFrameGrey) + "\" stroke-width=\"1\"/>\n";
        if (panel.run->bitmap) {
            out += NestedPicture(panel);
        } else {
            out += "<rect id=\"" + panel.id + "-background\" x=\"" + left + "\" y=\"" + top + "\" width=\"" +
                   panelWidth + "\" height=\"" + panelHeight + "\" fill=\"#ffffff\"/>\n";
            out += "<text id=\"" + panel.id + "-box\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"" +
                   std::to_string(static_cast<int>(kBoxTextSize)) + "\" fill=\"#000000\">\n";
            for (std::size_t n = 0; n < panel.boxLines.size(); ++n) {
                // Skipped lines still count in `n`, so the blank ones remain visible as gaps.
                if (panel.boxLines[n].empty()) continue;
                out += "<tspan x=\"" + std::to_string(panel.left + kBoxTextLeft) + "\" y=\"" +
                       std::to_string(panel.top + kBoxTextTop + static_cast<int>(n) * kBoxLineStep) + "\"" +
                       (n >= panel.meaningFrom && n < panel.explanationFrom ? " font-style=\"italic\"" : "") + ">" +
                       Escaped(panel.boxLines[n]) + "</tspan>\n";
            }
            out += "</text>\n";
        }
        out += "</g>\n";
    }
    out += "</svg>\n";
    return out;
}

std::optional<std::string> SaveSvgSheet(const Sheet& sheet, const std::string& path, const FileCalls& calls)
{
    // Encoded before ReplaceFile is called, so the sink receives the finished text in a single
    // write.
    const std::string text = EncodeSvgSheet(sheet);
    return ReplaceFile(path, [&text](FileSink& sink) { return sink.Write(text.data(), text.size()); }, calls);
}

}  // namespace zorvanta
