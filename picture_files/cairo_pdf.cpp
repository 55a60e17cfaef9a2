// A PDF file of one page through cairo.
#include "picture_files/cairo_pdf.h"

#include <cairo-pdf.h>

#include <cstdlib>
#include <ctime>

namespace zorvanta {
namespace {

// Cairo's stream writer: the bytes are kept whole until the file is finished.
cairo_status_t WriteToMemory(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// SOURCE_DATE_EPOCH (seconds since 1970, as reproducible builds set it) as cairo takes a date,
// "YYYY-MM-DDThh:mm:ssZ"; empty when it is not set or is no such number.
std::string SourceDate()
{
    const char* text = std::getenv("SOURCE_DATE_EPOCH");
    if (!text || !*text) return {};
    char* end = nullptr;
    const long long seconds = std::strtoll(text, &end, 10);
    if (*end != '\0' || seconds < 0 || seconds > 253402300799LL) return {};
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm utc{};
    if (!gmtime_r(&when, &utc)) return {};
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return date;
}

// The file says when it was made only when SOURCE_DATE_EPOCH says when: cairo writes the time of writing into
// the document's information otherwise, which it gives no way to leave out, so that entry is blanked to spaces
// (the offsets of the objects after it stay as they are). One run's PDF is then the same file every time.
void LeaveOutCreationDate(std::string& pdf)
{
    static constexpr const char kEntry[] = "/CreationDate (";
    const std::size_t at = pdf.rfind(kEntry);
    if (at == std::string::npos) return;
    const std::size_t close = pdf.find(')', at);
    if (close == std::string::npos) return;
    pdf.replace(at, close + 1 - at, close + 1 - at, ' ');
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
            std::string pdf;
            CairoSurface surface(cairo_pdf_surface_create_for_stream(WriteToMemory, &pdf, width, height));
            cairo_status_t status = cairo_surface_status(surface.get());
            if (status != CAIRO_STATUS_SUCCESS) return Finished(sink, status, what);
            cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title);
            cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Zorvanta");
            const std::string date = SourceDate();
            if (!date.empty()) cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, date.c_str());
            {
                CairoContext cr(cairo_create(surface.get()));
                draw(cr.get());
                status = cairo_status(cr.get());
            }
            // Finishing writes the rest of the file through the sink.
            cairo_surface_finish(surface.get());
            if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface.get());
            if (!Finished(sink, status, what)) return false;
            if (date.empty()) LeaveOutCreationDate(pdf);
            return sink.Write(pdf.data(), pdf.size());
        },
        calls);
}

}  // namespace zorvanta
