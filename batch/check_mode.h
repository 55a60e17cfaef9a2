// zorvanta-batch --check [--json] [-L TEXT] [--size WIDTHxHEIGHT] [FOLDER].
#pragma once

#include "batch/options.h"

namespace zorvanta {

// Prints the diagnostics of the files in the current directory (the runner has entered FOLDER); returns the exit
// status: 0 no error, 1 an error.
int RunCheckMode(const BatchOptions& options);

}  // namespace zorvanta
