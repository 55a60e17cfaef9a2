// What kind of file a name stands for.
#include "report/file_kind.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace zorvanta {

// The S_IS macros test the type bits of a stat mode, and both functions give an empty string for a
// regular file, so a non-empty result always means something else.
std::string FileKind(mode_t mode)
{
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a pipe (FIFO)";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

std::string NotRegular(mode_t mode)
{
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return std::strerror(EISDIR);
    // Kinds with no name of their own skip FileKind's "a special file".
    if (S_ISCHR(mode) || S_ISBLK(mode) || S_ISFIFO(mode) || S_ISSOCK(mode))
        return "It is " + FileKind(mode) + ", not a regular file";
    return "It is not a regular file";
}

}  // namespace zorvanta
