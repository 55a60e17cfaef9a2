// A PDF file of one page through cairo.
#include "picture_files/cairo_pdf.h"

#include <cairo-pdf.h>

namespace zorvanta {
namespace {

// Cairo's stream writer: the bytes go to the sink; a refused write stops cairo with a write error.
cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length)
{
    return static_cast<FileSink*>(closure)->Write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Tells the sink why cairo gave up, unless the system's refusal of a write already tells it.
bool Finished(FileSink& sink, cairo_status_t status, const char* what)
{
    if (status == CAIRO_STATUS_SUCCESS) return true;
    if (sink.error() == 0)
        sink.Fail(std::string("The ") + what + " could not be encoded: " + cairo_status_to_string(status));
    return false;
}

}  // namespace

std::optional<std::string> SavePdfPage(const std::string& path, double width, double height, const char* title,
                                       const char* what, const std::function<void(cairo_t*)>& draw,
                                       const FileCalls& calls)
{
    return ReplaceFile(
        path,
        [&](FileSink& sink) {
            CairoSurface surface(cairo_pdf_surface_create_for_stream(WriteToSink, &sink, width, height));
            cairo_status_t status = cairo_surface_status(surface.get());
            if (status != CAIRO_STATUS_SUCCESS) return Finished(sink, status, what);
            cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title);
            cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Zorvanta");
            {
                CairoContext cr(cairo_create(surface.get()));
                draw(cr.get());
                status = cairo_status(cr.get());
            }
            // Finishing writes the rest of the file through the sink.
            cairo_surface_finish(surface.get());
            if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface.get());
            return Finished(sink, status, what);
        },
        calls);
}

}  // namespace zorvanta
