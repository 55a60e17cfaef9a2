// zorvanta-batch --sweep: the L sweep from the command line.
#pragma once

#include "batch/options.h"

namespace zorvanta {

// Carries out the runs in the current directory (the runner has entered FOLDER) and writes every sheet and
// animation the options name. Exit status: 0 every file written, 1 a file could not be written (told on standard
// error).
int SweepMain(const BatchOptions& options, const InputSource& input);

}  // namespace zorvanta
