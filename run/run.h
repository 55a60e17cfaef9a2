// The run driver: one press of "PUSK".
#pragma once

#include <cstdint>
#include <functional>

namespace zorvanta {

class Host;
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
    FatalInput,    // a bad input file; the host was asked to end the program
};

// What outlives a run in the program that carries runs out: L as the last run converted it.
struct RunState {
    std::int32_t L = 0;
};

// Carries out one whole run in the current directory: reads "Axyz.txt" and "Cmd.txt", writes "Otvet.txt",
// carries out the commands and draws through the host. After a run that drew, `picture` is the picture drawn, as
// data, for the picture files; a run that did not draw leaves it as it was. A run that converts L keeps it in
// `state`.
RunEnd RunConstruction(Host& host, Picture& picture, RunState& state);
// The same for a program that keeps neither the picture's data nor L.
RunEnd RunConstruction(Host& host);
RunEnd RunConstruction(Host& host, Picture& picture);
// The same, and after a run that drew, `details` holds its built points as the window explains them.
RunEnd RunConstruction(Host& host, Picture& picture, RunDetails& details);

// The parallel-lines stop of command 2: its three report lines, then the box " Программа прервана. Смотри файл
// Otvet.txt " while the report is still open.
void StopAtParallelLines(const ParallelLines& parallel, Report& report, Host& host);

// What a run may leave out or show besides, for runs that are not a press of "PUSK" (the L sweep).
struct RunOptions {
    // Without the report, "Otvet.txt" is neither created nor written, and no line of it is lost to a failure.
    bool writeReport = true;
    // Called once the commands are carried out, before the fit, with the points' P and Q as the commands left
    // them; not called when the run ended before.
    std::function<void(const Workspace&)> commandsDone;
};
// A run with options; `state` keeps L as for a press of "PUSK".
RunEnd RunConstruction(Host& host, Picture& picture, RunState& state, const RunOptions& options);
// A press of "PUSK" for a window that explains its picture: after a run that drew, `details` holds its built points
// as the commands left them; a run that did not draw leaves it as it was.
RunEnd RunConstruction(Host& host, Picture& picture, RunState& state, RunDetails& details);

}  // namespace zorvanta
