// The PNG and PDF writers as a module that a program loads only when it needs them, so that a program that does
// not write those files does not load cairo and its libraries at start-up.
#pragma once

#include <optional>
#include <string>

namespace zorvanta {

class Bitmap;
struct Picture;

// The module's file name; it is built beside the batch runner and installed in <libdir>/zorvanta/.
inline constexpr const char* kPictureFilesModule = "zorvanta-picture-files.so";
// The name of the one function the module exports.
inline constexpr const char* kPictureFilesEntry = "zorvanta_picture_files";
// Changes whenever PictureFileWriters or the types it passes change, so that a stale module is refused.
inline constexpr int kPictureFilesVersion = 1;

struct PictureFileWriters {
    int version;
    std::optional<std::string> (*savePng)(const Bitmap& bitmap, const std::string& path);
    std::optional<std::string> (*savePdf)(const Picture& picture, const std::string& path);
};

// The module's entry: extern "C" const PictureFileWriters* zorvanta_picture_files();
using PictureFilesEntry = const PictureFileWriters* (*)();

}  // namespace zorvanta
