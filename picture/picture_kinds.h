// The kinds of picture file, in one table: each kind's extension, its names, the batch runner's option for it,
// and what must be loaded to write it. The window's save dialog, the batch runner, the Python module and their
// texts read it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zorvanta {

class Bitmap;
struct Picture;

// In the order of kPictureKinds.
enum class PictureFileKind { Png, Svg, Pdf, Bmp };

// What its writer needs beyond the core: nothing, libpng (the PNG module, or the module with every writer), or
// cairo (the module with every writer).
enum class PictureNeeds { Nothing, Png, Cairo };

struct PictureKindRow {
    PictureFileKind kind;
    const char* extension;  // with its dot, in lower case; the name's extension picks the kind in any case
    const char* name;       // in the texts that list the kinds: "PNG (.png)"
    const char* described;  // in the save dialog's filter: "PNG image (*.png)"
    const char* option;     // the batch runner's option for such a file ("--png FILE"); null when it has none
    const char* saved;      // in the batch runner's usage: "after a run that drew, save ..."
    bool pixels;            // whether its writer reads the bitmap's pixels; else the picture's data
    PictureNeeds needs;
};

// In the save dialog's order, which is also the order the batch runner checks its files in.
inline constexpr std::array<PictureKindRow, 4> kPictureKinds{{
    {PictureFileKind::Png, ".png", "PNG", "PNG image", "--png", "the picture's pixels as a PNG file", true,
     PictureNeeds::Png},
    {PictureFileKind::Svg, ".svg", "SVG", "SVG drawing in layers", "--svg", "the picture as an SVG file in layers",
     false, PictureNeeds::Nothing},
    {PictureFileKind::Pdf, ".pdf", "PDF", "PDF document", "--pdf", "the picture as a one-page PDF file", false,
     PictureNeeds::Cairo},
    // The batch runner's --bmp saves the run's own OtvetBMP.bmp, not a file of its choosing.
    {PictureFileKind::Bmp, ".bmp", "BMP", "BMP image", nullptr, nullptr, true, PictureNeeds::Nothing},
}};

constexpr const PictureKindRow& RowOf(PictureFileKind kind) { return kPictureKinds[static_cast<std::size_t>(kind)]; }

// The kind a file name's extension names, in any case (".png", ".SVG"); none for another or no extension.
std::optional<PictureFileKind> KindOfFileName(std::string_view name);

// The extension of a kind, with its dot: ".png", ".svg", ".pdf", ".bmp".
constexpr const char* ExtensionOf(PictureFileKind kind) { return RowOf(kind).extension; }

// The name as it stands when its extension names a kind; otherwise the name with `fallback`'s extension added.
std::string NameWithKind(const std::string& name, PictureFileKind fallback);

// Every kind by its name and extension, in the table's order: "PNG (.png), SVG (.svg), PDF (.pdf) or BMP (.bmp)".
std::string PictureKindsText();
// Every kind's extension, `first` first and the others in the table's order: ".bmp, .png, .svg or .pdf".
std::string PictureExtensionsText(PictureFileKind first);

// Writes a kind that needs nothing beyond the core (PictureNeeds::Nothing) from the bitmap or the picture's data;
// the error's message, if any. `bitmap` may be null for a kind that does not read pixels.
std::optional<std::string> SaveCorePictureFile(PictureFileKind kind, const Bitmap* bitmap, const Picture& picture,
                                               const std::string& path);

}  // namespace zorvanta
