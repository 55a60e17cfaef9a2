// The overlay's PDF file.
#include "compare/overlay_pdf.h"

#include <cairo.h>

#include "picture_files/cairo_pdf.h"
#include "picture_files/pdf_vectors.h"

namespace zorvanta {
namespace {

void SetColour(cairo_t* cr, std::uint32_t rgb)
{
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

void DrawOverlay(cairo_t* cr, const Picture& picture, const Picture& ghost, const std::vector<MoveArrow>& arrows)
{
    // The ghost: its black on white turned into its colour on white (screened with the colour).
    cairo_push_group(cr);
    DrawVectors(cr, ghost);
    SetColour(cr, kGhostColour);
    cairo_set_operator(cr, CAIRO_OPERATOR_SCREEN);
    cairo_paint(cr);
    cairo_pop_group_to_source(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_paint(cr);

    if (!arrows.empty()) {
        SetColour(cr, kMoveColour);
        cairo_set_line_width(cr, 0.75);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (const MoveArrow& arrow : arrows) {
            RealPoint from = arrow.from;
            if (const auto part = VisiblePart(picture, arrow.from, arrow.to, kVectorMargin)) from = part->from;
            cairo_move_to(cr, from.x, from.y);
            cairo_line_to(cr, arrow.to.x, arrow.to.y);
            cairo_move_to(cr, arrow.head1.x, arrow.head1.y);
            cairo_line_to(cr, arrow.to.x, arrow.to.y);
            cairo_line_to(cr, arrow.head2.x, arrow.head2.y);
        }
        cairo_stroke(cr);
    }

    // The numbers' cells hide what lies under them, as in the picture.
    cairo_set_source_rgb(cr, 1, 1, 1);
    for (const PictureNumber& number : picture.numbers) {
        const RealPoint cell = RealCell(picture, number);
        cairo_rectangle(cr, cell.x, cell.y, static_cast<double>(number.text.size()) * kNumberCellWidth,
                        kNumberCellHeight);
    }
    cairo_fill(cr);

    // The picture, multiplied in: its black stays black, its white lets the layers under it show.
    cairo_push_group(cr);
    DrawVectors(cr, picture);
    cairo_pop_group_to_source(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

}  // namespace

std::optional<std::string> SaveOverlayPdf(const Picture& picture, const Picture& ghost,
                                          const std::vector<MoveArrow>& arrows, const std::string& path,
                                          const FileCalls& calls)
{
    return SavePdfPage(
        path, picture.width, picture.height, "Zorvanta picture and its ghost", "overlay",
        [&](cairo_t* cr) { DrawOverlay(cr, picture, ghost, arrows); }, calls);
}

}  // namespace zorvanta
