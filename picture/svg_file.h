// The picture as an SVG file: a white background, then one Inkscape layer each for the points, the solid lines,
// the dotted lines and the numbers, in the order the bitmap is drawn. Every element carries its point's or its
// command's number, in its id (p12, c7, c9a and c9b for the two lines of a command 2, n12) and in a data
// attribute, so that a drawing program finds and restyles it.
#pragma once

#include <optional>
#include <string>

#include "picture/safe_file.h"

namespace zorvanta {

struct Picture;

// The whole file, UTF-8, with no external references. The picture's area is width × height user units; every
// position is the exact real one (RealPosition), not the rounded pixel.
std::string EncodeSvg(const Picture& picture);

// Writes the file to `path` as ReplaceFile does; the result is the error's message, if any.
std::optional<std::string> SaveSvg(const Picture& picture, const std::string& path,
                                   const FileCalls& calls = FileCalls::System());

}  // namespace zorvanta
