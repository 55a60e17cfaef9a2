// Saving the picture in the kind of file its name asks for: PNG, SVG, PDF or BMP.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorvanta {

class Bitmap;
struct Picture;

enum class PictureFileKind { Png, Svg, Pdf, Bmp };

// The kind a file name's extension names, in any case (".png", ".SVG"); none for another or no extension.
std::optional<PictureFileKind> KindOfFileName(std::string_view name);

// The extension of a kind, with its dot: ".png", ".svg", ".pdf", ".bmp".
const char* ExtensionOf(PictureFileKind kind);

// The name as it stands when its extension names a kind; otherwise the name with `fallback`'s extension added.
std::string NameWithKind(const std::string& name, PictureFileKind fallback);

// Writes the bitmap (PNG, BMP) or the picture's data (SVG, PDF) to `path` as its kind; the error's message, if any.
std::optional<std::string> SavePictureFile(PictureFileKind kind, const Bitmap& bitmap, const Picture& picture,
                                           const std::string& path);

}  // namespace zorvanta
