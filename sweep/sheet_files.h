// The L sweep's sheet as a PNG file (the panels' pixels exactly as their runs drew them, the captions and box
// texts set with cairo, written by the picture's own PNG writer), as a one-page PDF file (the pictures as
// vectors, every text as real text, through cairo), and the sweep as an animated GIF file (giflib), one frame per
// panel, looping.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "picture/bitmap.h"
#include "picture/safe_file.h"

namespace zorvanta {

struct Sheet;

// The space kept around a panel's caption and picture in an animation's frame.
inline constexpr int kFrameMargin = 8;
// How long each frame of an animation stands, in hundredths of a second.
inline constexpr int kFrameDelay = 80;

// The sheet's pixels: white, each picture at its place with its grey frame, the captions and box texts in grey
// levels. Only the pixels of the captions, the frames and the box panels differ from white and the pictures. When
// cairo cannot draw on it (a side past 32767 pixels), the reason instead.
std::variant<Bitmap, std::string> SheetBitmap(const Sheet& sheet);

// The frame of panel `n` in an animation: the part of the sheet's pixels around its caption and picture.
Bitmap PanelFrame(const Sheet& sheet, const Bitmap& sheetPixels, std::size_t n);

// Each writes the file to `path` as ReplaceFile does; the result is the error's message, if any.
std::optional<std::string> SavePngSheet(const Sheet& sheet, const std::string& path,
                                        const FileCalls& calls = FileCalls::System());
std::optional<std::string> SavePdfSheet(const Sheet& sheet, const std::string& path,
                                        const FileCalls& calls = FileCalls::System());
std::optional<std::string> SaveGifAnimation(const Sheet& sheet, const std::string& path,
                                            const FileCalls& calls = FileCalls::System());

}  // namespace zorvanta
