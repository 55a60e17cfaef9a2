// The picture as a PNG file (exactly the bitmap's pixels through libpng: 1-bit greyscale for a black and white
// picture, as the drawing makes, else 8-bit RGB) and as a PDF file (the picture drawn as vectors on one page of
// the picture's size in points, its numbers as real text, through cairo).
#pragma once

#include <optional>
#include <string>

#include "picture/safe_file.h"

namespace zorvanta {

class Bitmap;
struct Picture;
struct PlainPixels;

// Each writes the file to `path` as ReplaceFile does; the result is the error's message, if any.
std::optional<std::string> SavePng(const Bitmap& bitmap, const std::string& path,
                                   const FileCalls& calls = FileCalls::System());
// The same from pixels as the bitmap holds them, as the module gets them.
std::optional<std::string> SavePng(const PlainPixels& pixels, const std::string& path,
                                   const FileCalls& calls = FileCalls::System());
std::optional<std::string> SavePdf(const Picture& picture, const std::string& path,
                                   const FileCalls& calls = FileCalls::System());

}  // namespace zorvanta
