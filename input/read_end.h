// How a file reader returns, and the fatal stop that the readers share.
#pragma once

namespace zorvanta {

class UserMessages;
class Report;

enum class ReadEnd { Done, FatalStop };

// The fatal stop of a bad input file: closes the report, shows " Программа прервана. Смотри файл Otvet.txt "
// and, when it is dismissed, ends the program with exit code 0. Returns ReadEnd::FatalStop for the reader to
// hand back; the run then returns at once.
ReadEnd FatalStop(Report& report, UserMessages& messages);

}  // namespace zorvanta
