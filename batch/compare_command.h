// zorvanta-batch --compare L2 and --steps FILE: the files of a run that drew, compared with a second run or
// shown step by step.
#pragma once

#include <ostream>
#include <string>

#include "batch/options.h"
#include "run/run.h"

namespace zorvanta {

// With --compare: OtvetBMP.bmp (`bmp`, empty for none) as the plain run writes it, then the second run (its boxes
// told on `messages`, each after "the run at the second L (L2): "), then --svg, --png, --pdf as the overlay and
// --moves as the table. Every file is tried; each failure is told on `messages`. True when all were written.
bool SaveComparedFiles(std::ostream& messages, const BatchOptions& options, const RunRequest& request,
                       const RunOutcome& run, const std::string& bmp);

// With --steps: the construction's growth from the run's picture, as an animation (.gif) or a sheet (.svg). True
// when every file was written; each failure is told on `messages`.
bool SaveStepFiles(std::ostream& messages, const BatchOptions& options, const RunOutcome& run);

}  // namespace zorvanta
