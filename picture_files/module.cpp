// The entry of the picture files module.
#include "picture_files/module.h"

#include "picture_files/picture_files.h"

namespace {

std::optional<std::string> SavePngFile(const zorvanta::Bitmap& bitmap, const std::string& path)
{
    return zorvanta::SavePng(bitmap, path);
}

std::optional<std::string> SavePdfFile(const zorvanta::Picture& picture, const std::string& path)
{
    return zorvanta::SavePdf(picture, path);
}

constexpr zorvanta::PictureFileWriters kWriters{zorvanta::kPictureFilesVersion, SavePngFile, SavePdfFile};

}  // namespace

extern "C" __attribute__((visibility("default"))) const zorvanta::PictureFileWriters* zorvanta_picture_files()
{
    return &kWriters;
}
