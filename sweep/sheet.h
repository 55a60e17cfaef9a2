// The L sweep's sheet, laid out once for every kind of file: the panels in a grid, row by row, each its run's
// picture (or the box that ended the run) under its caption "L = 40". The writers only translate it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sweep/sweep.h"

namespace zorvanta {

// The space around and between the panels, and the caption's band above each picture, in pixels.
inline constexpr int kSheetGap = 16;
inline constexpr int kCaptionBand = 24;
// The caption's font size and where its baseline lies above the picture.
inline constexpr double kCaptionSize = 14.0;
inline constexpr int kCaptionRaise = 7;
// A box's text in a panel: font size, line step, and the first baseline below the picture's top.
inline constexpr double kBoxTextSize = 12.0;
inline constexpr int kBoxLineStep = 16;
inline constexpr int kBoxTextTop = 24;
inline constexpr int kBoxTextLeft = 10;
// The grey of the frame around each picture, which lies just outside it: the pixels' 0x00RRGGBB, and its one
// channel level as cairo takes it.
inline constexpr std::uint32_t kFrameGrey = 0x00A0A0A0;
inline constexpr double kFrameGreyLevel = (kFrameGrey & 0xFF) / 255.0;
static_assert(((kFrameGrey >> 16) & 0xFF) == (kFrameGrey & 0xFF) && ((kFrameGrey >> 8) & 0xFF) == (kFrameGrey & 0xFF),
              "the frame is grey: one level for every channel");

struct SheetPanel {
    std::int32_t L = 0;
    std::string id;       // "L40", "L-15": unique on the sheet
    std::string caption;  // "L = 40"
    int left = 0;         // the picture's top-left pixel on the sheet
    int top = 0;
    const SweepPanel* run = nullptr;
    // For a run that ended with a box, its text and then its English meaning (if it has one), wrapped to the
    // panel's width; empty for a picture.
    std::vector<std::string> boxLines;
    std::size_t meaningFrom = 0;  // the first line of the meaning in boxLines
    // The first line of the checker's explanation (SweepPanel::explanation, after "Checker: ") in boxLines, which
    // is set upright again and cut where the panel ends; boxLines.size() when there is none.
    std::size_t explanationFrom = 0;
};

struct Sheet {
    int width = 0;
    int height = 0;
    int panelWidth = 0;  // every picture's size
    int panelHeight = 0;
    int columns = 0;
    std::vector<SheetPanel> panels;
};

// The columns when none are asked for: as many as make the grid about square.
int DefaultColumns(std::size_t panels);

// The most pixels a sheet may have: 2 GiB at 4 bytes a pixel, which its PNG file or animation is drawn in. The
// panels are held at 1 bit a pixel until then, at most 1/32 of it more.
inline constexpr long long kMaxSheetPixels = 1LL << 29;
inline constexpr const char* kMaxSheetMemoryText = "2 GiB";

// The size of the sheet of `panels` panels of `size` in `columns` columns (at least 1), as LayOutSheet lays it
// out; in 64-bit numbers, since a sheet of many large panels need not fit an int.
struct SheetExtent {
    long long width = 0;
    long long height = 0;
};
SheetExtent SheetSizeOf(std::size_t panels, PixelSize size, int columns);

// The sheet of the sweep's panels in `columns` columns (at least 1); the panels stay the caller's.
Sheet LayOutSheet(const std::vector<SweepPanel>& panels, PixelSize size, int columns);

// The text broken at spaces into lines of at most `width` characters (a longer word stands alone on its line).
std::vector<std::string> WrapText(const std::string& text, std::size_t width);

}  // namespace zorvanta
