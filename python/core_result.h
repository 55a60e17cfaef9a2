// One run as the Python module keeps it: the run's outcome (how it ended, its boxes, report, L, built points,
// picture data and bitmap), and the same as bytes, so that a result pickled in one process loads equal in another.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "picture/picture_surface.h"
#include "run/run.h"

namespace zorvanta {

// The two files' bytes; none for a file that is missing.
struct Construction {
    std::optional<std::string> points;
    std::optional<std::string> commands;
};

// What a run keeps beyond its end, boxes, L and the fitted points.
enum class Keep {
    All = 0,        // the report, the built points, the picture's data and its bitmap
    NoPicture = 1,  // all but the bitmap and the picture's lines and numbers
    Table = 2,      // the fitted points alone: no report, no built points
};

struct CoreResult {
    RunOutcome run;
};

CoreResult RunOnce(const Construction& files, const std::string& lText, PixelSize size, bool nomera, Keep keep);

// The result as bytes, field by field (little-endian), the bitmap at 1 bit a pixel when it is black and white.
std::string SaveState(const CoreResult& result);
// None when the bytes are no state of this version.
std::optional<CoreResult> LoadState(const std::string& state);

}  // namespace zorvanta
