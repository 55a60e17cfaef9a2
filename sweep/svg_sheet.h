// The L sweep's sheet as an SVG file: one Inkscape layer for each panel (its id the panel's, "L40"), holding its
// caption, its frame and its picture as the picture's own SVG file draws it, the picture's ids prefixed with the
// panel's ("L40-p12").
#pragma once

#include <optional>
#include <string>

#include "picture/safe_file.h"

namespace zorvanta {

struct Sheet;

std::string EncodeSvgSheet(const Sheet& sheet);

// Writes the file to `path` as ReplaceFile does; the result is the error's message, if any.
std::optional<std::string> SaveSvgSheet(const Sheet& sheet, const std::string& path,
                                        const FileCalls& calls = FileCalls::System());

}  // namespace zorvanta
