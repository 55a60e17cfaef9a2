// The PNG and PDF writers as modules that a program loads only when it needs them, so that a program that does
// not write those files does not load cairo and its libraries at start-up, nor one that writes only a PNG file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "picture/plain_picture.h"

namespace zorvanta {

// The module's file name; it is built beside the batch runner and installed in <libdir>/zorvanta/.
inline constexpr const char* kPictureFilesModule = "zorvanta-picture-files.so";
// The name of the one function the module exports.
inline constexpr const char* kPictureFilesEntry = "zorvanta_picture_files";
// Changes whenever PictureFileWriters or the types it passes change, so that a stale module is refused.
inline constexpr int kPictureFilesVersion = 2;

// Plain C calls on plain C data (picture/plain_picture.h), so that no object of the C++ runtime crosses between the
// program and the module (the program may carry a runtime of its own, linked in). The module only reads the pixels
// and the picture. Each call returns 0 when the file is written, else 1 with the error's message in `error`, cut to
// `errorSize` bytes with its NUL.
struct PictureFileWriters {
    int version;
    int (*savePng)(const PlainPixels* pixels, const char* path, char* error, std::size_t errorSize);
    int (*savePdf)(const PlainPicture* picture, const char* path, char* error, std::size_t errorSize);
};

// The PNG writer alone, a module of its own that needs libpng and zlib only (no cairo), with the entry
// extern "C" const PngFileWriter* zorvanta_png_file(). Its call is the one of PictureFileWriters.
inline constexpr const char* kPngFileModule = "zorvanta-png-file.so";
inline constexpr const char* kPngFileEntry = "zorvanta_png_file";
inline constexpr int kPngFileVersion = 1;

struct PngFileWriter {
    int version;
    int (*savePng)(const PlainPixels* pixels, const char* path, char* error, std::size_t errorSize);
};

// A call of the module as the program makes it: the error's message, if any.
template <typename Data>
std::optional<std::string> CallWriter(int (*save)(const Data*, const char*, char*, std::size_t), const Data& data,
                                      const std::string& path)
{
    char error[8192] = "";  // room for the longest path and its reason
    if (save(&data, path.c_str(), error, sizeof error) == 0) return std::nullopt;
    return std::string(error);
}

// A call as the module answers it, `save` giving the error's message if any. Nothing of the module's runtime leaves
// it: its messages are copied out, its exceptions caught (an unknown one told as `failure`).
template <typename Save>
int AnswerCall(Save save, const char* failure, char* error, std::size_t errorSize)
{
    try {
        const std::optional<std::string> failed = save();
        if (!failed) return 0;
        std::snprintf(error, errorSize, "%s", failed->c_str());
    } catch (const std::exception& e) {
        std::snprintf(error, errorSize, "%s", e.what());
    } catch (...) {
        std::snprintf(error, errorSize, "%s", failure);
    }
    return 1;
}

// The module's entry: extern "C" const PictureFileWriters* zorvanta_picture_files();
using PictureFilesEntry = const PictureFileWriters* (*)();

}  // namespace zorvanta
