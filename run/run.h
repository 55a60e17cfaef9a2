// The run driver: one press of "PUSK".
#pragma once

#include <cstdint>

namespace zorvanta {

class Host;
struct Picture;
struct RunDetails;

// How a run ended.
enum class RunEnd {
    Drew,          // normal end: the picture was drawn
    ErrorBox,      // an error ended the run; the host showed the error box
    ParallelStop,  // command 2 met parallel lines; nothing was drawn
    FatalInput,    // a bad input file; the host was asked to end the program
};

// L as the last run converted it; kept at program level between runs.
extern std::int32_t L;

// Carries out one whole run in the current directory: reads "Axyz.txt" and "Cmd.txt", writes "Otvet.txt",
// carries out the commands and draws through the host.
RunEnd RunConstruction(Host& host);
// The same, and after a run that drew, `picture` is the picture drawn, as data, for the picture files; a run that
// did not draw leaves it as it was.
RunEnd RunConstruction(Host& host, Picture& picture);
// The same, and after a run that drew, `details` holds its built points as the window explains them.
RunEnd RunConstruction(Host& host, Picture& picture, RunDetails& details);

}  // namespace zorvanta
