// The command file "Cmd.txt".
#pragma once

#include "input/read_end.h"

namespace zorvanta {

class InputSource;
struct RecordNotes;
struct Workspace;

inline constexpr const char* kCommandFileName = "Cmd.txt";

// Reads and checks "Cmd.txt" into the command table, marks in Built the points the commands build, and writes
// the command section of the report. A bad or premature command ends in the fatal stop. With `notes`, their
// commandLines hold the line of each command entered.
ReadEnd ReadCommands(const InputSource& input, Workspace& ws, Report& report, UserMessages& messages,
                     RecordNotes* notes = nullptr);
// The same in the current directory.
ReadEnd ReadCommands(Workspace& ws, Report& report, UserMessages& messages);

}  // namespace zorvanta
