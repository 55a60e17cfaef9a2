// The L sweep's entry of the picture files module.
#include "sweep/sheet_files_module.h"

#include <cstdio>
#include <exception>

#include "sweep/sheet_files.h"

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
        std::snprintf(error, errorSize, "The sheet could not be written");
    }
    return 1;
}

int SavePng(const zorvanta::Sheet* sheet, const char* path, char* error, std::size_t errorSize)
{
    return Call([&] { return zorvanta::SavePngSheet(*sheet, path); }, error, errorSize);
}

int SavePdf(const zorvanta::Sheet* sheet, const char* path, char* error, std::size_t errorSize)
{
    return Call([&] { return zorvanta::SavePdfSheet(*sheet, path); }, error, errorSize);
}

int SaveGif(const zorvanta::Sheet* sheet, const char* path, char* error, std::size_t errorSize)
{
    return Call([&] { return zorvanta::SaveGifAnimation(*sheet, path); }, error, errorSize);
}

constexpr zorvanta::SweepSheetWriters kWriters{zorvanta::kSweepSheetsVersion, SavePng, SavePdf, SaveGif};

}  // namespace

extern "C" __attribute__((visibility("default"))) const zorvanta::SweepSheetWriters* zorvanta_sweep_sheets()
{
    return &kWriters;
}
