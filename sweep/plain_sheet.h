// The L sweep's sheet as plain C data, the form in which it crosses into the picture files module
// (sweep/sheet_files_module.h): counts and arrays of plain structs, no object of the C++ runtime.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/plain_picture.h"
#include "sweep/sheet.h"

namespace zorvanta {

// A SheetPanel with its run's SweepPanel. Texts are NUL-terminated.
struct PlainSheetPanel {
    std::int32_t L;
    const char* id;
    const char* caption;
    std::int32_t left;
    std::int32_t top;
    std::int32_t end;  // the run's RunEnd
    std::int32_t hasBitmap;  // whether the run drew: `bits` or `pixels` then holds its bitmap
    std::int32_t width;      // the bitmap's size
    std::int32_t height;
    const std::uint8_t* bits;  // packed as PanelPixels packs it; null when the bitmap is held whole
    PlainPixels pixels;        // the whole bitmap, when it is not packed
    PlainPicture picture;
    std::size_t boxCount;
    const char* const* boxes;
    std::size_t boxLineCount;
    const char* const* boxLines;
    std::size_t meaningFrom;
    std::size_t explanationFrom;
    const char* explanation;
};

struct PlainSheet {
    std::int32_t width;
    std::int32_t height;
    std::int32_t panelWidth;
    std::int32_t panelHeight;
    std::int32_t columns;
    std::size_t panelCount;
    const PlainSheetPanel* panels;
};

// The sheet as plain data, valid while both this and the sheet (with its runs) live unchanged.
class PlainSheetOf {
public:
    explicit PlainSheetOf(const Sheet& sheet);
    PlainSheetOf(const PlainSheetOf&) = delete;
    PlainSheetOf& operator=(const PlainSheetOf&) = delete;

    const PlainSheet& get() const { return plain_; }

private:
    std::vector<PlainPictureOf> pictures_;
    std::vector<std::vector<const char*>> boxes_;
    std::vector<std::vector<const char*>> boxLines_;
    std::vector<PlainSheetPanel> panels_;
    PlainSheet plain_{};
};

// The module's own copy of the sheet: its panels' runs in `runs`, which the sheet's panels point into.
struct SheetCopy {
    std::vector<SweepPanel> runs;
    Sheet sheet;
};
void CopyFromPlain(const PlainSheet& plain, SheetCopy& copy);

}  // namespace zorvanta
