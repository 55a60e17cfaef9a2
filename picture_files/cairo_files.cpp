// The PNG and PDF files of the picture.
#include "picture_files/cairo_files.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <memory>
#include <string_view>

#include "output/picture.h"
#include "platform/bitmap.h"

namespace zorvanta {
namespace {

struct SurfaceDelete {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDelete {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDelete>;
using Context = std::unique_ptr<cairo_t, ContextDelete>;

// Cairo's stream writer: the bytes go to the sink; a refused write stops cairo with a write error.
cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length)
{
    return static_cast<FileSink*>(closure)->Write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Tells the sink why cairo gave up, unless the system's refusal of a write already tells it.
bool Finished(FileSink& sink, cairo_status_t status)
{
    if (status == CAIRO_STATUS_SUCCESS) return true;
    if (sink.error() == 0) sink.Fail(std::string("The picture could not be encoded: ") + cairo_status_to_string(status));
    return false;
}

void DrawVectors(cairo_t* cr, const Picture& picture)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);

    // Points: black dots one unit across. Those far off the page are left out, since cairo's coordinates do not
    // reach that far.
    constexpr double kMargin = 2.0;
    for (const PictureDot& dot : picture.dots) {
        const RealPoint at = RealPosition(picture, dot);
        if (at.x < -kMargin || at.y < -kMargin || at.x > picture.width + kMargin || at.y > picture.height + kMargin)
            continue;
        cairo_new_sub_path(cr);
        cairo_arc(cr, at.x, at.y, 0.5, 0, 6.283185307179586);
    }
    cairo_fill(cr);

    // Lines, solid ones first, then dotted ones, each cut down to the part near the page.
    cairo_set_line_width(cr, 1.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (const LineKind kind : {LineKind::Solid, LineKind::Dotted}) {
        for (const PictureLine& line : picture.lines) {
            if (line.kind != kind) continue;
            const auto part = VisiblePart(picture, RealFrom(picture, line), RealTo(picture, line), kMargin);
            if (!part) continue;
            if (kind == LineKind::Dotted) {
                // Each dotted line is stroked on its own, so that its dashes count from its own start.
                const double dashes[] = {kDashOn, kDashOff};
                cairo_set_dash(cr, dashes, 2, part->skipped);
            }
            cairo_move_to(cr, part->from.x, part->from.y);
            cairo_line_to(cr, part->to.x, part->to.y);
            if (kind == LineKind::Dotted) cairo_stroke(cr);
        }
        if (kind == LineKind::Solid) cairo_stroke(cr);
    }
    cairo_set_dash(cr, nullptr, 0, 0);

    // Numbers: real text in the bitmap's monospace cell, its baseline on the cell's row 9 and stretched or
    // squeezed to the cell's width, on white that hides what lies under it.
    if (picture.numbers.empty()) return;
    cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11.0);
    cairo_text_extents_t digit;
    cairo_text_extents(cr, "0", &digit);
    const double stretch = digit.x_advance > 0 ? kNumberCellWidth / digit.x_advance : 1.0;
    for (const PictureNumber& number : picture.numbers) {
        const RealPoint cell = RealCell(picture, number);
        const double cellWidth = static_cast<double>(number.text.size()) * kNumberCellWidth;
        if (cell.x + cellWidth < -kMargin || cell.y + kNumberCellHeight < -kMargin ||
            cell.x > picture.width + kMargin || cell.y > picture.height + kMargin)
            continue;
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, cell.x, cell.y, cellWidth, kNumberCellHeight);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_save(cr);
        cairo_translate(cr, cell.x, cell.y + 9.0);
        cairo_scale(cr, stretch, 1.0);
        cairo_move_to(cr, 0, 0);
        cairo_show_text(cr, number.text.c_str());
        cairo_restore(cr);
    }
}

}  // namespace

std::optional<std::string> SavePng(const Bitmap& bitmap, const std::string& path, const FileCalls& calls)
{
    return ReplaceFile(
        path,
        [&bitmap](FileSink& sink) {
            // The bitmap's 0x00RRGGBB pixels are cairo's RGB24 layout, which it writes as 8-bit RGB; cairo only
            // reads them.
            const int stride = bitmap.width() * 4;
            Surface surface(cairo_image_surface_create_for_data(
                const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(bitmap.pixels().data())),
                CAIRO_FORMAT_RGB24, bitmap.width(), bitmap.height(), stride));
            cairo_status_t status = cairo_surface_status(surface.get());
            if (status == CAIRO_STATUS_SUCCESS)
                status = cairo_surface_write_to_png_stream(surface.get(), WriteToSink, &sink);
            return Finished(sink, status);
        },
        calls);
}

std::optional<std::string> SavePdf(const Picture& picture, const std::string& path, const FileCalls& calls)
{
    return ReplaceFile(
        path,
        [&picture](FileSink& sink) {
            Surface surface(
                cairo_pdf_surface_create_for_stream(WriteToSink, &sink, picture.width, picture.height));
            cairo_status_t status = cairo_surface_status(surface.get());
            if (status != CAIRO_STATUS_SUCCESS) return Finished(sink, status);
            cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, "Zorvanta picture");
            cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Zorvanta");
            {
                Context cr(cairo_create(surface.get()));
                DrawVectors(cr.get(), picture);
                status = cairo_status(cr.get());
            }
            // Finishing writes the rest of the file through the sink.
            cairo_surface_finish(surface.get());
            if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface.get());
            return Finished(sink, status);
        },
        calls);
}

}  // namespace zorvanta
