// The L sweep's PNG, PDF and GIF writers, a second entry of the picture files module (picture_files/module.h):
// the batch runner loads them with the picture files' writers, only for a sweep.
#pragma once

#include <cstddef>

#include "sweep/plain_sheet.h"

namespace zorvanta {

// The name of the function the module exports for them.
inline constexpr const char* kSweepSheetsEntry = "zorvanta_sweep_sheets";
// Changes whenever SweepSheetWriters or the types it passes (PlainSheet and what it holds) change.
inline constexpr int kSweepSheetsVersion = 3;

// Plain C calls on plain C data, as the picture files' writers: 0 when the file is written, else 1 with the error's
// message.
struct SweepSheetWriters {
    int version;
    int (*savePng)(const PlainSheet* sheet, const char* path, char* error, std::size_t errorSize);
    int (*savePdf)(const PlainSheet* sheet, const char* path, char* error, std::size_t errorSize);
    int (*saveGif)(const PlainSheet* sheet, const char* path, char* error, std::size_t errorSize);
};

// The entry: extern "C" const SweepSheetWriters* zorvanta_sweep_sheets();
using SweepSheetsEntry = const SweepSheetWriters* (*)();

}  // namespace zorvanta
