// What kind of file a name stands for.
#include "report/file_kind.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace zorvanta {

std::string NotRegular(mode_t mode)
{
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return std::strerror(EISDIR);
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "It is a device, not a regular file";
    if (S_ISFIFO(mode)) return "It is a pipe (FIFO), not a regular file";
    if (S_ISSOCK(mode)) return "It is a socket, not a regular file";
    return "It is not a regular file";
}

}  // namespace zorvanta
