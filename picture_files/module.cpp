// The entry of the picture files module.
#include "picture_files/module.h"

#include "picture_files/picture_files.h"

namespace {

// Hands the program a constant table of two C functions, each running its writer inside
// AnswerCall, so failures return as 1 with a message and no exception escapes.
constexpr const char* kFailure = "The picture file could not be written";

int SavePngFile(const zorvanta::PlainPixels* pixels, const char* path, char* error, std::size_t errorSize)
{
    return zorvanta::AnswerCall([&] { return zorvanta::SavePng(*pixels, path); }, kFailure, error, errorSize);
}

int SavePdfFile(const zorvanta::PlainPicture* picture, const char* path, char* error, std::size_t errorSize)
{
    // The picture is rebuilt inside the lambda so that an exception from the conversion is caught
    // too.
    return zorvanta::AnswerCall([&] { return zorvanta::SavePdf(zorvanta::PictureFromPlain(*picture), path); },
                                kFailure, error, errorSize);
}

constexpr zorvanta::PictureFileWriters kWriters{zorvanta::kPictureFilesVersion, SavePngFile, SavePdfFile};

}  // namespace

// Unmangled, the name matches kPictureFilesEntry for lookup at load time.
extern "C" __attribute__((visibility("default"))) const zorvanta::PictureFileWriters* zorvanta_picture_files()
{
    return &kWriters;
}
