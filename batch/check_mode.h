// zorvanta-batch --check [--json] [-L TEXT] [--size WIDTHxHEIGHT] [FOLDER].
#pragma once

#include <string>

#include "batch/options.h"

namespace zorvanta {

// Prints the diagnostics of the files of `input` (FOLDER held open, or the current directory), named through
// FOLDER as it was given; returns the exit status, kCheckClean or kCheckFoundError.
int RunCheckMode(const BatchOptions& options, const InputSource& input);

// The note of a run that drew no point: why, by the explain layer's one rule (explain/nothing_drawn.h), in one
// line naming --check; told on standard error after the run, whose exit status stays as it was.
std::string NothingDrawnNote(const BatchOptions& options, const InputSource& input);

}  // namespace zorvanta
