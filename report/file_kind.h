// What kind of file a name stands for, as the report and the picture files tell a user who named something else.
#pragma once

#include <sys/types.h>

#include <string>

namespace zorvanta {

// Why a file of this kind (stat's st_mode) is not written over: empty for a regular file; "Is a directory" for a
// folder; else it names the kind (a device, a pipe, a socket) and says it is not a regular file.
std::string NotRegular(mode_t mode);

}  // namespace zorvanta
