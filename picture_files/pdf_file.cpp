// The PDF file of the picture, through cairo.
#include "picture_files/picture_files.h"

#include <cairo.h>

#include <algorithm>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "picture_files/cairo_pdf.h"
#include "picture_files/pdf_vectors.h"

namespace zorvanta {
namespace {

bool OffPage(const Picture& picture, double left, double top, double right, double bottom)
{
    return right < -kVectorMargin || bottom < -kVectorMargin || left > picture.width + kVectorMargin || top > picture.height + kVectorMargin;
}

// The numbers: real text in the bitmap's monospace cell, on its baseline below the digits and stretched or
// squeezed to the cell's width, on white that hides what lies under it. Cairo takes many cells and glyphs in one
// call far faster than one number at a time, so the numbers go in runs: a run ends before a cell that overlaps one
// of its own, so that a later number still covers an earlier one as on the bitmap.
void DrawNumbers(cairo_t* cr, const Picture& picture)
{
    if (picture.numbers.empty()) return;
    cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kNumberFontSize);
    cairo_text_extents_t digit;
    cairo_text_extents(cr, "0", &digit);
    const double stretch = digit.x_advance > 0 ? kNumberCellWidth / digit.x_advance : 1.0;
    cairo_matrix_t font;
    cairo_matrix_init_scale(&font, kNumberFontSize * stretch, kNumberFontSize);
    cairo_set_font_matrix(cr, &font);
    cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);

    struct Cell {
        double left, top, right, bottom;
    };
    std::vector<Cell> cells;
    std::vector<cairo_glyph_t> glyphs;
    std::string text;
    std::vector<cairo_text_cluster_t> clusters;
    auto flush = [&] {
        if (cells.empty()) return;
        cairo_set_source_rgb(cr, 1, 1, 1);
        for (const Cell& c : cells) cairo_rectangle(cr, c.left, c.top, c.right - c.left, c.bottom - c.top);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_show_text_glyphs(cr, text.data(), static_cast<int>(text.size()), glyphs.data(),
                               static_cast<int>(glyphs.size()), clusters.data(), static_cast<int>(clusters.size()),
                               cairo_text_cluster_flags_t{});
        cells.clear();
        glyphs.clear();
        text.clear();
        clusters.clear();
    };
    for (const PictureNumber& number : picture.numbers) {
        const RealPoint at = RealCell(picture, number);
        const Cell cell{at.x, at.y, at.x + static_cast<double>(number.text.size()) * kNumberCellWidth,
                        at.y + kNumberCellHeight};
        if (OffPage(picture, cell.left, cell.top, cell.right, cell.bottom)) continue;
        const bool overlaps = std::any_of(cells.begin(), cells.end(), [&](const Cell& c) {
            return cell.left < c.right && c.left < cell.right && cell.top < c.bottom && c.top < cell.bottom;
        });
        if (overlaps) flush();
        cells.push_back(cell);
        // The glyphs of the number, one cell each; the text between numbers keeps them apart as words.
        cairo_glyph_t* numberGlyphs = nullptr;
        int count = 0;
        if (cairo_scaled_font_text_to_glyphs(scaled, cell.left, cell.top + kNumberBaseline, number.text.data(),
                                             static_cast<int>(number.text.size()), &numberGlyphs, &count, nullptr,
                                             nullptr, nullptr) != CAIRO_STATUS_SUCCESS)
            continue;
        for (int i = 0; i < count; ++i) {
            numberGlyphs[i].x = cell.left + i * kNumberCellWidth;
            numberGlyphs[i].y = cell.top + kNumberBaseline;
            glyphs.push_back(numberGlyphs[i]);
        }
        cairo_glyph_free(numberGlyphs);
        if (!text.empty()) clusters.push_back(cairo_text_cluster_t{1, 0});  // a space between two numbers
        if (!text.empty()) text += ' ';
        text += number.text;
        for (int i = 0; i < count; ++i) clusters.push_back(cairo_text_cluster_t{1, 1});
    }
    flush();
}

}  // namespace

void DrawVectors(cairo_t* cr, const Picture& picture)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);

    // Points: black dots one unit across, each the unit square around its point (the pixel the bitmap sets, for
    // a whole-number position). Those far off the page are left out, since cairo's coordinates do not reach far.
    for (const PictureDot& dot : picture.dots) {
        const RealPoint at = RealPosition(picture, dot);
        if (OffPage(picture, at.x, at.y, at.x, at.y)) continue;
        cairo_rectangle(cr, at.x - 0.5, at.y - 0.5, 1.0, 1.0);
    }
    cairo_fill(cr);

    // Lines, solid ones first, then dotted ones, each cut down to the part near the page. The dashes start
    // afresh on every line of one path; a line cut at its start is stroked on its own, its dashes shifted by what
    // was cut off.
    cairo_set_line_width(cr, 1.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    const double dashes[] = {kDashOn, kDashOff};
    std::vector<VisibleLine> cut;
    for (const LineKind kind : {LineKind::Solid, LineKind::Dotted}) {
        if (kind == LineKind::Dotted) cairo_set_dash(cr, dashes, 2, 0.0);
        for (const PictureLine& line : picture.lines) {
            if (line.kind != kind) continue;
            const auto part = VisiblePart(picture, RealFrom(picture, line), RealTo(picture, line), kVectorMargin);
            if (!part) continue;
            if (kind == LineKind::Dotted && part->skipped > 0.0) {
                cut.push_back(*part);
                continue;
            }
            cairo_move_to(cr, part->from.x, part->from.y);
            cairo_line_to(cr, part->to.x, part->to.y);
        }
        cairo_stroke(cr);
    }
    for (const VisibleLine& part : cut) {
        cairo_set_dash(cr, dashes, 2, part.skipped);
        cairo_move_to(cr, part.from.x, part.from.y);
        cairo_line_to(cr, part.to.x, part.to.y);
        cairo_stroke(cr);
    }
    cairo_set_dash(cr, nullptr, 0, 0);

    DrawNumbers(cr, picture);
}

std::optional<std::string> SavePdf(const Picture& picture, const std::string& path, const FileCalls& calls)
{
    return SavePdfPage(
        path, picture.width, picture.height, "Zorvanta picture", "picture",
        [&picture](cairo_t* cr) { DrawVectors(cr, picture); }, calls);
}

}  // namespace zorvanta
