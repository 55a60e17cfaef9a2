// The table of ends, told.
#include "run/run_end.h"

namespace zorvanta {

// Checks at compile time that RunEndOf, which indexes the table by the enum's value, lands on the
// matching row, and builds the usage text's sentence from those same rows.
static_assert(RunEndOf(RunEnd::Drew).end == RunEnd::Drew && RunEndOf(RunEnd::ErrorBox).end == RunEnd::ErrorBox &&
                  RunEndOf(RunEnd::ParallelStop).end == RunEnd::ParallelStop &&
                  RunEndOf(RunEnd::FatalInput).end == RunEnd::FatalInput,
              "kRunEnds is in the order of RunEnd");

std::string ExitStatusSentence()
{
    std::string text = "Exit status: ";
    bool usageTold = false;
    for (const RunEndRow& row : kRunEnds) {
        // The rows rise by status, so the first one above 2, parallel lines with 3, is where the
        // usage error goes in, and the flag lets it in once.
        if (!usageTold && row.exitStatus > kUsageErrorStatus) {
            text += std::to_string(kUsageErrorStatus) + " usage error,\n";
            usageTold = true;
        }
        text += std::to_string(row.exitStatus) + " " + row.meaning;
        text += row.end == kRunEnds.back().end ? "." : ", ";
    }
    return text + "\n";
}

}  // namespace zorvanta
