// "OtvetBMP.bmp": the picture bitmap as a Windows BMP file (32 bits per pixel, rows from the bottom up).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "picture/safe_file.h"

namespace zorvanta {

class Bitmap;

inline constexpr const char* kPictureFileName = "OtvetBMP.bmp";

inline constexpr std::size_t kBmpHeaderSize = 54;

// The 14-byte file header and the 40-byte information header of the picture's file.
std::array<std::uint8_t, kBmpHeaderSize> EncodeBmpHeader(const Bitmap& bitmap);
// Row y of the picture (0 is the top) as the file holds it: blue, green, red, 0 for each pixel.
void EncodeBmpRow(const Bitmap& bitmap, int y, std::uint8_t* out);

// The whole file: 14-byte file header, 40-byte information header, no colour table, then the rows from the
// bottom row up, each pixel as blue, green, red, 0.
std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap);

// The system calls the writer goes through (tests replace one to make it fail): those of every safe file.
using BmpFileCalls = FileCalls;

// Writes the picture to `path`, replacing what stands under that name only once the new file is complete
// (ReplaceFile). On failure nothing under `path` changes and the result is the error's message, naming the file's
// absolute path and the system's reason.
std::optional<std::string> SaveBmp(const Bitmap& bitmap, const std::string& path,
                                   const BmpFileCalls& calls = BmpFileCalls::System());

}  // namespace zorvanta
