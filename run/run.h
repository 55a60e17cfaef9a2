// The run driver: one press of "PUSK".
#pragma once

#include <cstdint>
#include <functional>

namespace zorvanta {

class Host;
struct Picture;
struct Workspace;

// How a run ended.
enum class RunEnd {
    Drew,          // normal end: the picture was drawn
    ErrorBox,      // an error ended the run; the host showed the error box
    ParallelStop,  // command 2 met parallel lines; nothing was drawn
    FatalInput,    // a bad input file; the host was asked to end the program
};

// L as the last run converted it; kept between runs. One per thread, so that runs on several threads (the L
// sweep's workers) each keep their own.
extern thread_local std::int32_t L;

// Carries out one whole run in the current directory: reads "Axyz.txt" and "Cmd.txt", writes "Otvet.txt",
// carries out the commands and draws through the host.
RunEnd RunConstruction(Host& host);
// The same, and after a run that drew, `picture` is the picture drawn, as data, for the picture files; a run that
// did not draw leaves it as it was.
RunEnd RunConstruction(Host& host, Picture& picture);

// What a run may leave out or show besides, for runs that are not a press of "PUSK" (the L sweep).
struct RunOptions {
    // Without the report, "Otvet.txt" is neither created nor written, and no line of it is lost to a failure.
    bool writeReport = true;
    // Called once the commands are carried out, before the fit, with the points' P and Q as the commands left
    // them; not called when the run ended before.
    std::function<void(const Workspace&)> commandsDone;
};
RunEnd RunConstruction(Host& host, Picture& picture, const RunOptions& options);

}  // namespace zorvanta
