// The L sweep's entry of the picture files module.
#include "sweep/sheet_files_module.h"

#include "picture_files/module.h"
#include "sweep/sheet_files.h"

namespace {

// Lets a caller holding only plain C data use the C++ sheet writers. Each entry function picks its
// writer and goes through SaveSheet, which rebuilds the sheet and runs the writer inside
// AnswerCall; the exported function hands out the table of these entries.
constexpr const char* kFailure = "The sheet could not be written";

// Calls `save` on the module's own copy of the sheet.
template <typename Save>
int SaveSheet(Save save, const zorvanta::PlainSheet* plain, const char* path, char* error, std::size_t errorSize)
{
    return zorvanta::AnswerCall(
        [&] {
            // Lives until `save` returns, as the sheet's panels point into the runs held beside
            // it.
            zorvanta::SheetCopy copy;
            zorvanta::CopyFromPlain(*plain, copy);
            return save(copy.sheet, path);
        },
        kFailure, error, errorSize);
}

int SavePng(const zorvanta::PlainSheet* sheet, const char* path, char* error, std::size_t errorSize)
{
    // A lambda rather than the function itself, because a function pointer would lose the default
    // for the `calls` argument.
    return SaveSheet([](const auto& s, const char* p) { return zorvanta::SavePngSheet(s, p); }, sheet, path, error,
                     errorSize);
}

int SavePdf(const zorvanta::PlainSheet* sheet, const char* path, char* error, std::size_t errorSize)
{
    return SaveSheet([](const auto& s, const char* p) { return zorvanta::SavePdfSheet(s, p); }, sheet, path, error,
                     errorSize);
}

int SaveGif(const zorvanta::PlainSheet* sheet, const char* path, char* error, std::size_t errorSize)
{
    return SaveSheet([](const auto& s, const char* p) { return zorvanta::SaveGifAnimation(s, p); }, sheet, path,
                     error, errorSize);
}

// Filled by position: the three writers have the same type, so the compiler would accept them in a
// wrong order.
constexpr zorvanta::SweepSheetWriters kWriters{zorvanta::kSweepSheetsVersion, SavePng, SavePdf, SaveGif};

}  // namespace

extern "C" __attribute__((visibility("default"))) const zorvanta::SweepSheetWriters* zorvanta_sweep_sheets()
{
    return &kWriters;
}
