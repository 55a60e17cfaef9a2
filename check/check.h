// The checker: reads "Axyz.txt" and "Cmd.txt" of a run's input once, carries the run out in memory on those bytes
// with the very reader the run uses (no report file, no boxes, no picture shown), and explains in English what the
// reader took and where the run faulted or stopped. A run is not changed by it in any way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/diagnostic.h"
#include "check/token_reading.h"
#include "run/host.h"
#include "run/run.h"

namespace zorvanta {

class InputSource;

struct CheckOptions {
    std::string lText = "0";              // the text of the L edit box
    PixelSize controlSize = kDesignControlSize;  // the picture control's size
    bool keepValues = true;               // fill CheckResult::values and ::report (the diagnostics need neither)
};

// One number that a reader took, where it came from and how.
struct ReadValue {
    std::string file;
    int line = 1;
    int column = 1;
    std::string bytes;  // the token; empty when none was left (Missing)
    bool real = false;  // read as a real number (a coordinate), else as a whole number
    Taking taking = Taking::AsWritten;
    bool cut = false;   // the token was cut at its length limit; its rest began the next token
    double value = 0.0;  // the value the run uses
};

struct CheckResult {
    std::vector<Diagnostic> diagnostics;  // in the order of the files and the run
    std::vector<ReadValue> values;        // every number read, "Axyz.txt" first (with keepValues)
    std::string report;                   // the report's bytes as the run writes them (with keepValues)
    RunEnd end = RunEnd::Drew;
    std::int32_t L = 0;
    int pointsRead = 0;
    int commandsRead = 0;
    int pointsBuilt = 0;
    int pointsDrawn = 0;

    int Count(Severity severity) const;
    bool HasError() const { return Count(Severity::Error) > 0; }
};

// Checks the files of `input`.
CheckResult CheckFiles(const InputSource& input, const CheckOptions& options = {});
// Checks the files of the current directory.
CheckResult CheckFiles(const CheckOptions& options = {});

}  // namespace zorvanta
