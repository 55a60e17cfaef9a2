// zorvanta-batch --check [--json] [-L TEXT] [--size WIDTHxHEIGHT] [FOLDER].
#pragma once

#include <string>

#include "batch/options.h"

namespace zorvanta {

// Prints the diagnostics of the files in the current directory (the runner has entered FOLDER); returns the exit
// status: 0 no error, 1 an error.
int RunCheckMode(const BatchOptions& options, const InputSource& input);

// The note of a run that drew no point: why, by the explain layer's one rule (explain/nothing_drawn.h), in one
// line naming --check; told on standard error after the run, whose exit status stays as it was.
std::string NothingDrawnNote(const BatchOptions& options, const InputSource& input);

}  // namespace zorvanta
