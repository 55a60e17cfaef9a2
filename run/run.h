// The run driver: one press of "PUSK".
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zorvanta {

class Host;
class InputSource;
class Report;
struct ParallelLines;
struct RunDetails;
struct Picture;
struct Workspace;

// How a run ended.
enum class RunEnd {
    Drew,          // normal end: the picture was drawn
    ErrorBox,      // an error ended the run; the host showed the error box
    ParallelStop,  // command 2 met parallel lines; nothing was drawn
    FatalInput,    // a bad input file stopped the run; after a press of PUSK the window ends the program
};

// What outlives a run in the program that carries runs out: L as the last run converted it.
struct RunState {
    std::int32_t L = 0;
};

// Carries out one whole run in the current directory: reads "Axyz.txt" and "Cmd.txt", writes "Otvet.txt",
// carries out the commands and draws through the host. After a run that drew, `picture` is the picture drawn, as
// data, for the picture files; a run that did not draw leaves it as it was. A run that converts L keeps it in
// `state`. The overloads that take an InputSource read its files instead, and write the report in its folder.
RunEnd RunConstruction(Host& host, Picture& picture, RunState& state);
// The same for a program that keeps neither the picture's data nor L.
RunEnd RunConstruction(Host& host);
RunEnd RunConstruction(Host& host, Picture& picture);
// The same, and after a run that drew, `details` holds its built points as the window explains them.
RunEnd RunConstruction(Host& host, Picture& picture, RunDetails& details);

// The parallel-lines stop of command 2: its three report lines, then the box " Программа прервана. Смотри файл
// Otvet.txt " while the report is still open.
void StopAtParallelLines(const ParallelLines& parallel, Report& report, Host& host);

// The stages of a run, in their order.
enum class RunStage { Points, Commands, L, Command, Drawing };

// Where a run's report goes.
enum class ReportTo {
    File,    // "Otvet.txt" in the input's folder, as for a press of "PUSK"; for an input in memory, as Memory
    Memory,  // nowhere on disk: its bytes stay in memory (RunOptions::reportBytes)
    None,    // nowhere: neither created nor written, and no line of it is lost to a failure
};

// What a run may leave out or show besides, for runs that are not a press of "PUSK" (the L sweep, the checker).
// The run itself is the same: the same readers, commands, fit and drawing in the same order.
struct RunOptions {
    ReportTo report = ReportTo::File;
    // With ReportTo::Memory: the report's bytes once the run has ended, when given.
    std::string* reportBytes = nullptr;
    // The run's tables, when the caller wants them after the run (as the run left them, however it ended);
    // otherwise the run has tables of its own.
    Workspace* workspace = nullptr;
    // Told as each stage starts; `k` is the command's place for RunStage::Command, else 0.
    std::function<void(RunStage stage, std::int32_t k)> stage;
    // Called once the commands are carried out, before the fit, with the points' P and Q as the commands left
    // them; not called when the run ended before.
    std::function<void(const Workspace&)> commandsDone;
    // When given: after a run that drew, its built points as the commands left them (a run that did not draw
    // leaves it as it was).
    RunDetails* details = nullptr;
};
// A run with options; `state` keeps L as for a press of "PUSK".
RunEnd RunConstruction(Host& host, const InputSource& input, Picture& picture, RunState& state,
                       const RunOptions& options);
RunEnd RunConstruction(Host& host, Picture& picture, RunState& state, const RunOptions& options);
// A press of "PUSK" for a window that explains its picture: after a run that drew, `details` holds its built points
// as the commands left them; a run that did not draw leaves it as it was.
RunEnd RunConstruction(Host& host, const InputSource& input, Picture& picture, RunState& state, RunDetails& details);
RunEnd RunConstruction(Host& host, Picture& picture, RunState& state, RunDetails& details);

}  // namespace zorvanta
