// The ways a run ends: one table of each end's name, the batch runner's exit status for it and what it means.
// Every program names an end and gives its status from this table: the batch runner's exit status and usage text,
// the page module's JSON, the Python module.
#pragma once

#include <array>
#include <string>

namespace zorvanta {

// How a run ended.
enum class RunEnd {
    Drew,          // normal end: the picture was drawn
    ErrorBox,      // an error ended the run; the host showed the error box
    ParallelStop,  // command 2 met parallel lines; nothing was drawn
    FatalInput,    // a bad input file stopped the run; after a press of PUSK the window ends the program
};

struct RunEndRow {
    RunEnd end;
    const char* name;     // the end's one spelling, in JSON and in Python
    int exitStatus;       // the batch runner's exit status after a run that ended so
    const char* meaning;  // in the usage text: "Exit status: 0 drawn, ..."
};

// In the order of RunEnd, which is that of the exit statuses.
inline constexpr std::array<RunEndRow, 4> kRunEnds{{
    {RunEnd::Drew, "drew", 0, "drawn"},
    {RunEnd::ErrorBox, "error_box", 1, "error box"},
    {RunEnd::ParallelStop, "parallel", 3, "parallel lines"},
    {RunEnd::FatalInput, "fatal", 4, "fatal input stop"},
}};

// The batch runner's exit status for a usage error; no run ends with it.
inline constexpr int kUsageErrorStatus = 2;

constexpr const RunEndRow& RunEndOf(RunEnd end) { return kRunEnds[static_cast<std::size_t>(end)]; }
constexpr const char* RunEndName(RunEnd end) { return RunEndOf(end).name; }
constexpr int RunExitStatus(RunEnd end) { return RunEndOf(end).exitStatus; }

// The usage text's sentence on exit statuses, the usage error among the ends by its number: "Exit status: 0
// drawn, 1 error box, 2 usage error,\n3 parallel lines, 4 fatal input stop.\n" (a line break after the usage
// error, so that no line of the usage text is longer than the others).
std::string ExitStatusSentence();

}  // namespace zorvanta
