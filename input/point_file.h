// The point file "Axyz.txt".
#pragma once

#include "input/read_end.h"

namespace zorvanta {

class InputSource;
struct RecordNotes;
struct Workspace;

inline constexpr const char* kPointFileName = "Axyz.txt";

// Fills the point table and Np from "Axyz.txt" and writes the point section of the report. A bad point
// number ends in the fatal stop. With `notes`, their labels hold each entered point's label.
ReadEnd ReadPoints(const InputSource& input, Workspace& ws, Report& report, UserMessages& messages,
                   RecordNotes* notes = nullptr);
// The same in the current directory.
ReadEnd ReadPoints(Workspace& ws, Report& report, UserMessages& messages);

}  // namespace zorvanta
