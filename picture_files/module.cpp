// The entry of the picture files module.
#include "picture_files/module.h"

#include "picture_files/picture_files.h"

#include <cstdio>
#include <exception>

namespace {

// Nothing of the module's runtime leaves it: its messages are copied out, its exceptions caught.
template <typename Save>
int Call(Save save, char* error, std::size_t errorSize)
{
    try {
        const std::optional<std::string> failed = save();
        if (!failed) return 0;
        std::snprintf(error, errorSize, "%s", failed->c_str());
    } catch (const std::exception& e) {
        std::snprintf(error, errorSize, "%s", e.what());
    } catch (...) {
        std::snprintf(error, errorSize, "The picture file could not be written");
    }
    return 1;
}

int SavePngFile(const zorvanta::Bitmap* bitmap, const char* path, char* error, std::size_t errorSize)
{
    return Call([&] { return zorvanta::SavePng(*bitmap, path); }, error, errorSize);
}

int SavePdfFile(const zorvanta::Picture* picture, const char* path, char* error, std::size_t errorSize)
{
    return Call([&] { return zorvanta::SavePdf(*picture, path); }, error, errorSize);
}

constexpr zorvanta::PictureFileWriters kWriters{zorvanta::kPictureFilesVersion, SavePngFile, SavePdfFile};

}  // namespace

extern "C" __attribute__((visibility("default"))) const zorvanta::PictureFileWriters* zorvanta_picture_files()
{
    return &kWriters;
}
