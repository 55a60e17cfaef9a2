// What kind of file a name stands for, as the report, the picture files and the input files tell a user who named
// something else.
#pragma once

#include <sys/types.h>

#include <string>

namespace zorvanta {

// The kind of a file that is not a regular one (stat's st_mode), in words: "a folder", "a device", "a pipe (FIFO)",
// "a socket", else "a special file". Empty for a regular file.
std::string FileKind(mode_t mode);

// Why a file of this kind (stat's st_mode) is not written over: empty for a regular file; "Is a directory" for a
// folder; else it names the kind (a device, a pipe, a socket) and says it is not a regular file.
std::string NotRegular(mode_t mode);

}  // namespace zorvanta
