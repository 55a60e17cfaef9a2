// One run from the two files' bytes to everything it gives, for the Python module until it starts its runs through
// RunConstruction(request) (run/run.h) as every other program does: a thin wrapper over that entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "picture/bitmap.h"
#include "picture/picture.h"
#include "picture/picture_surface.h"
#include "run/run.h"
#include "run/run_details.h"

namespace zorvanta {

struct RunInput {
    std::string points;    // the bytes of "Axyz.txt"; empty reads as a missing file
    std::string commands;  // the bytes of "Cmd.txt"
    std::string lText = "0";  // the text of the L edit box, exactly as it stands
    bool nomera = false;      // the check box Nomera: the points' numbers on the picture
    PixelSize size = kDesignControlSize;  // the picture control's size; the screen is taken to be as large
};

struct RunResult {
    RunEnd end = RunEnd::Drew;
    std::string report;               // the bytes of "Otvet.txt"
    std::vector<std::string> boxes;   // the texts of the message boxes and the error box, in the order shown
    std::int32_t L = 0;               // L as the run converted it; 0 when the run ended before
    // After a run that drew: the picture as data, its bitmap, and the built points before the fit. A run that did
    // not draw leaves them empty.
    Picture picture;
    std::optional<Bitmap> bitmap;
    RunDetails details;

    // The points as fitted to the picture: number, P, Q and pixel of each built point.
    const std::vector<PictureDot>& FittedPoints() const { return picture.dots; }
};

RunResult RunFromBytes(const RunInput& input);

}  // namespace zorvanta
