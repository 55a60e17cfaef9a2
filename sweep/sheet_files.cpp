// The PNG, PDF and GIF files of the L sweep.
#include "sweep/sheet_files.h"

#include <cairo.h>
#include <gif_lib.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "picture/picture.h"
#include "picture_files/cairo_pdf.h"
#include "picture_files/pdf_vectors.h"
#include "picture_files/picture_files.h"
#include "sweep/sheet.h"

namespace zorvanta {
namespace {

// Turns a laid-out sheet into PNG, PDF and GIF files. PNG and GIF share one raster: SheetBitmap
// sets the texts with cairo, then writes frames and unpacked pictures straight into the pixels,
// and the animation cuts its frames out of the result. The PDF is drawn anew from the runs' vector
// pictures, but its texts go through the same DrawTexts. Failures come back as message strings, or
// pass through the FileSink while a GIF is being encoded. The runs that the panels point to must
// stay alive throughout.
constexpr const char* kTextFont = "DejaVu Sans";

void SetFont(cairo_t* cr, double size, bool italic)
{
    cairo_select_font_face(cr, kTextFont, italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

// The captions and box texts, the same on the pixels and on the PDF page. Grey levels only, and no hinting, so
// that the pixels depend on the font alone.
void DrawTexts(cairo_t* cr, const Sheet& sheet)
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    // Cairo copied the options into the context in the call before, so they can be released here.
    cairo_font_options_destroy(options);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const SheetPanel& panel : sheet.panels) {
        // Set again for each panel, because the box lines of the panel before leave their own size
        // and slant in the context.
        SetFont(cr, kCaptionSize, false);
        cairo_move_to(cr, panel.left, panel.top - kCaptionRaise);
        cairo_show_text(cr, panel.caption.c_str());
        for (std::size_t n = 0; n < panel.boxLines.size(); ++n) {
            // A blank line draws nothing but still counts in `n`, which leaves the gap between the
            // parts of the text.
            if (panel.boxLines[n].empty()) continue;
            // Only the meaning is italic, the half-open range from `meaningFrom` to
            // `explanationFrom`; the box text before it and the explanation after it are upright.
            SetFont(cr, kBoxTextSize, n >= panel.meaningFrom && n < panel.explanationFrom);
            cairo_move_to(cr, panel.left + kBoxTextLeft, panel.top + kBoxTextTop + static_cast<int>(n) * kBoxLineStep);
            cairo_show_text(cr, panel.boxLines[n].c_str());
        }
    }
}

// Draws a ring one pixel wide just outside the picture. The horizontal runs include both corners,
// so the vertical ones cover only the picture's rows. The gap around each panel leaves room for it
// within the sheet.
void FramePixels(Bitmap& bitmap, const Sheet& sheet, const SheetPanel& panel)
{
    for (int x = panel.left - 1; x <= panel.left + sheet.panelWidth; ++x) {
        bitmap.setPixel(x, panel.top - 1, kFrameGrey);
        bitmap.setPixel(x, panel.top + sheet.panelHeight, kFrameGrey);
    }
    for (int y = panel.top; y < panel.top + sheet.panelHeight; ++y) {
        bitmap.setPixel(panel.left - 1, y, kFrameGrey);
        bitmap.setPixel(panel.left + sheet.panelWidth, y, kFrameGrey);
    }
}

// Carried through giflib as its untyped user pointer, so it has to live until the GIF is closed.
struct GifTarget {
    FileSink* sink;
};

int WriteGif(GifFileType* gif, const GifByteType* data, int length)
{
    auto* target = static_cast<GifTarget*>(gif->UserData);
    // Giflib takes a count other than `length` as a failed write, so 0 reports the sink's failure
    // to it.
    return target->sink->Write(data, static_cast<std::size_t>(length)) ? length : 0;
}

// A pixel's grey level: the picture and the texts are grey, and any colour counts as its mean.
GifPixelType Grey(std::uint32_t pixel)
{
    const unsigned r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return static_cast<GifPixelType>((r + g + b) / 3);
}

// Encodes one full frame per panel. The sheet must have at least one, because panel 0 gives the
// screen size; SaveGifAnimation checks this beforehand.
bool EncodeGif(FileSink& sink, const Sheet& sheet)
{
    auto drawn = SheetBitmap(sheet);
    if (const auto* why = std::get_if<std::string>(&drawn)) {
        sink.Fail(*why);
        return false;
    }
    const Bitmap& pixels = std::get<Bitmap>(drawn);
    GifTarget target{&sink};
    int error = 0;
    GifFileType* gif = EGifOpen(&target, WriteGif, &error);
    if (!gif) {
        sink.Fail(std::string("The animation could not be encoded: ") + GifErrorString(error));
        return false;
    }
    auto failed = [&](GifFileType* open) {
        // The error code is read before closing, which frees the structure it lies in.
        const int why = open ? open->Error : error;
        if (open) EGifCloseFile(open, &error);
        // An error already held by the sink is kept, since a failed write is the cause and
        // giflib's message only its consequence.
        if (sink.error() == 0) sink.Fail(std::string("The animation could not be encoded: ") + GifErrorString(why));
        return false;
    };
    // Entry n is the grey (n, n, n), so the level computed by Grey serves directly as the palette
    // index.
    std::vector<GifColorType> greys(256);
    for (int n = 0; n < 256; ++n)
        greys[static_cast<std::size_t>(n)] = GifColorType{static_cast<GifByteType>(n), static_cast<GifByteType>(n),
                                                          static_cast<GifByteType>(n)};
    ColorMapObject* palette = GifMakeMapObject(256, greys.data());
    // Frames take their size from the sheet's common panel size, so the first one stands for all
    // in the screen size and the line buffer.
    const Bitmap first = PanelFrame(sheet, pixels, 0);
    // Selects GIF89a, which the loop and delay extensions need. It must come before the screen
    // descriptor, as the file's signature is written with that.
    EGifSetGifVersion(gif, true);
    // The 8 is the colour resolution in bits and 255 the background's index, white in this
    // palette.
    const bool screen = EGifPutScreenDesc(gif, first.width(), first.height(), 8, 255, palette) == GIF_OK;
    // Giflib keeps its own copy of the palette. Freeing ours before testing the result covers both
    // success and failure.
    GifFreeMapObject(palette);
    if (!screen) return failed(gif);
    // Loop for ever: the application extension that browsers and viewers read.
    const GifByteType loop[] = {1, 0, 0};
    // The 11 is the length of the identifier. In the loop block, 1 is the sub-block's id and the
    // two zeros are a 16-bit repeat count, where 0 means without end.
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") != GIF_OK || EGifPutExtensionBlock(gif, 3, loop) != GIF_OK ||
        EGifPutExtensionTrailer(gif) != GIF_OK)
        return failed(gif);

    std::vector<GifPixelType> line(static_cast<std::size_t>(first.width()));
    for (std::size_t n = 0; n < sheet.panels.size(); ++n) {
        const Bitmap frame = PanelFrame(sheet, pixels, n);
        // The delay of 80 hundredths is 0.8 seconds. No disposal method is needed, because each
        // frame is opaque and covers the whole screen.
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, kFrameDelay, NO_TRANSPARENT_COLOR};
        GifByteType extension[4];
        const std::size_t size = EGifGCBToExtension(&control, extension);
        // The control extension applies to the image that follows it, so it goes first. The null
        // colour map makes the image use the global palette, and without interlacing the rows are
        // put from top to bottom.
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(size), extension) != GIF_OK ||
            EGifPutImageDesc(gif, 0, 0, frame.width(), frame.height(), false, nullptr) != GIF_OK)
            return failed(gif);
        for (int y = 0; y < frame.height(); ++y) {
            const std::uint32_t* row = frame.row(y);
            for (int x = 0; x < frame.width(); ++x) line[static_cast<std::size_t>(x)] = Grey(row[x]);
            if (EGifPutLine(gif, line.data(), frame.width()) != GIF_OK) return failed(gif);
        }
    }
    // Closing frees `gif` whatever the outcome, so `failed`, which would read and close it again,
    // cannot be used here.
    if (EGifCloseFile(gif, &error) != GIF_OK) {
        if (sink.error() == 0)
            sink.Fail(std::string("The animation could not be encoded: ") + GifErrorString(error));
        return false;
    }
    return true;
}

void DrawPdfSheet(cairo_t* cr, const Sheet& sheet)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (const SheetPanel& panel : sheet.panels) {
        // Saving and restoring confines the shift and the clip to this panel; otherwise the next
        // one would be drawn relative to it and cut to its area.
        cairo_save(cr);
        cairo_set_source_rgb(cr, kFrameGreyLevel, kFrameGreyLevel, kFrameGreyLevel);
        cairo_set_line_width(cr, 1.0);
        // A stroke of width 1 centred half a pixel outside the picture covers exactly the pixels
        // FramePixels sets: the line at left - 0.5 spans left - 1 to left.
        cairo_rectangle(cr, panel.left - 0.5, panel.top - 0.5, sheet.panelWidth + 1, sheet.panelHeight + 1);
        cairo_stroke(cr);
        if (panel.run->bitmap) {
            cairo_translate(cr, panel.left, panel.top);
            cairo_rectangle(cr, 0, 0, sheet.panelWidth, sheet.panelHeight);
            // Vectors reaching past the picture's edge are cut off, so they cannot run into the
            // captions or other panels.
            cairo_clip(cr);
            DrawVectors(cr, panel.run->picture);
        }
        cairo_restore(cr);
    }
    DrawTexts(cr, sheet);
}

}  // namespace

std::variant<Bitmap, std::string> SheetBitmap(const Sheet& sheet)
{
    Bitmap bitmap(sheet.width, sheet.height);
    // The texts first, on the white sheet; the pictures and frames, never under a text, then go on unchanged. A
    // sheet that cairo cannot draw on (wider or higher than it allows) has no pixels at all.
    {
        // Cairo draws directly in the bitmap's memory, 4 bytes a pixel with no padding between
        // rows. The enclosing block ends the surface before the pixels are changed by hand.
        CairoSurface surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bitmap.row(0)),
                                                            CAIRO_FORMAT_RGB24, bitmap.width(), bitmap.height(),
                                                            bitmap.width() * 4));
        cairo_status_t status = cairo_surface_status(surface.get());
        if (status == CAIRO_STATUS_SUCCESS) {
            CairoContext cr(cairo_create(surface.get()));
            DrawTexts(cr.get(), sheet);
            // A cairo context keeps its first error and ignores later drawing, so one check after
            // all the texts is enough.
            status = cairo_status(cr.get());
            cairo_surface_flush(surface.get());
            if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface.get());
        }
        if (status != CAIRO_STATUS_SUCCESS)
            return "The sheet of " + std::to_string(sheet.width) + " x " + std::to_string(sheet.height) +
                   " pixels could not be drawn: " + cairo_status_to_string(status);
    }
    // Cairo leaves the unused top byte as it likes; the bitmap keeps it 0.
    for (int y = 0; y < bitmap.height(); ++y) {
        std::uint32_t* row = bitmap.row(y);
        for (int x = 0; x < bitmap.width(); ++x) row[x] &= 0x00FFFFFFu;
    }
    for (const SheetPanel& panel : sheet.panels) {
        FramePixels(bitmap, sheet, panel);
        // A panel without a bitmap keeps the white ground and the box text already drawn there.
        if (!panel.run->bitmap) continue;
        const PanelPixels& picture = *panel.run->bitmap;
        std::vector<std::uint32_t> row(static_cast<std::size_t>(picture.width()));
        // Copies only the area common to picture and panel: a larger picture is cut, a smaller one
        // leaves white. The row buffer has the picture's own width, as whole rows are unpacked.
        for (int y = 0; y < std::min(picture.height(), sheet.panelHeight); ++y) {
            picture.CopyRow(y, row.data());
            std::copy(row.begin(), row.begin() + std::min(picture.width(), sheet.panelWidth),
                      bitmap.row(panel.top + y) + panel.left);
        }
    }
    return bitmap;
}

Bitmap PanelFrame(const Sheet& sheet, const Bitmap& sheetPixels, std::size_t n)
{
    const SheetPanel& panel = sheet.panels[n];
    // The margin of 8 stays within the sheet's gap of 16, so the cut begins inside the sheet even
    // for the first panel (16 - 8 = 8) and takes in its own grey frame but not its neighbour's.
    const int left = panel.left - kFrameMargin;
    const int top = panel.top - kCaptionBand - kFrameMargin;
    Bitmap frame(sheet.panelWidth + 2 * kFrameMargin, kCaptionBand + sheet.panelHeight + 2 * kFrameMargin);
    for (int y = 0; y < frame.height(); ++y) {
        const std::uint32_t* from = sheetPixels.row(top + y) + left;
        std::copy(from, from + frame.width(), frame.row(y));
    }
    return frame;
}

std::optional<std::string> SavePngSheet(const Sheet& sheet, const std::string& path, const FileCalls& calls)
{
    const auto drawn = SheetBitmap(sheet);
    if (const auto* why = std::get_if<std::string>(&drawn)) {
        std::error_code ignored;
        // The overload with an error code does not throw on failure; it gives an empty path, and
        // the message then names the path as it was passed.
        const std::filesystem::path full = std::filesystem::absolute(path, ignored);
        return CannotWriteText(full.empty() ? path : full.string(), *why);
    }
    return SavePng(std::get<Bitmap>(drawn), path, calls);
}

std::optional<std::string> SavePdfSheet(const Sheet& sheet, const std::string& path, const FileCalls& calls)
{
    return SavePdfPage(
        path, sheet.width, sheet.height, "Zorvanta L sweep", "sheet",
        [&sheet](cairo_t* cr) { DrawPdfSheet(cr, sheet); }, calls);
}

std::optional<std::string> SaveGifAnimation(const Sheet& sheet, const std::string& path, const FileCalls& calls)
{
    // Refused before ReplaceFile is called, so an empty sweep leaves whatever is at `path` alone.
    if (sheet.panels.empty()) return "The animation has no frame";
    return ReplaceFile(path, [&sheet](FileSink& sink) { return EncodeGif(sink, sheet); }, calls);
}

}  // namespace zorvanta
