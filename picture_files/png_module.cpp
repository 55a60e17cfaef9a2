// The entry of the PNG file module: the PNG writer alone, which needs libpng and zlib only.
#include "picture_files/module.h"

#include "picture_files/picture_files.h"

namespace {

int SavePngFile(const zorvanta::PlainPixels* pixels, const char* path, char* error, std::size_t errorSize)
{
    return zorvanta::AnswerCall([&] { return zorvanta::SavePng(*pixels, path); },
                                "The picture file could not be written", error, errorSize);
}

constexpr zorvanta::PngFileWriter kWriter{zorvanta::kPngFileVersion, SavePngFile};

}  // namespace

extern "C" __attribute__((visibility("default"))) const zorvanta::PngFileWriter* zorvanta_png_file()
{
    return &kWriter;
}
