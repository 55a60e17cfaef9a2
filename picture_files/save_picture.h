// Saving the picture in the kind of file its name asks for (picture/picture_kinds.h), with every writer linked in.
#pragma once

#include <optional>
#include <string>

#include "picture/picture_kinds.h"

namespace zorvanta {

// Writes the bitmap (PNG, BMP) or the picture's data (SVG, PDF) to `path` as its kind; the error's message, if any.
std::optional<std::string> SavePictureFile(PictureFileKind kind, const Bitmap& bitmap, const Picture& picture,
                                           const std::string& path);

}  // namespace zorvanta
