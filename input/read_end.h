// How a file reader returns, and the fatal stop that the readers share.
#pragma once

namespace zorvanta {

class UserMessages;
class Report;

enum class ReadEnd { Done, FatalStop };

// The exit code of the program that a fatal stop ends: the run returns the stop (RunEnd::FatalInput), and the
// window, once a run that a press of PUSK started has returned it, ends the program with this code.
inline constexpr int kFatalStopExitCode = 0;

// The fatal stop of a bad input file: closes the report and shows " Программа прервана. Смотри файл Otvet.txt ".
// Returns ReadEnd::FatalStop for the reader to hand back; the run then returns at once, and how it ended is all
// that tells the program to end.
ReadEnd FatalStop(Report& report, UserMessages& messages);

}  // namespace zorvanta
