// Which file a name stands for: names that differ as text (a path through another folder, a symbolic link) can
// name one file, and the run must not write over its own files through such a name.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace zorvanta {

// The name with every symbolic link at its end followed, each link's target taken relative to the link's own
// folder; the name itself when it is no link. The file need not exist (a link may name a file still to be made).
// Empty, with `error` set to the system's error number, when the links go round in a loop.
std::string FollowLinks(const std::string& path, int& error);

// A file as the system knows it: its device and inode when it exists; otherwise its folder's device and inode
// and its last name, which is what the file made under that name will be.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;  // the last name of a file that does not exist yet; empty for one that exists
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file `path` names; none when neither it nor its folder can be found.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// Whether two names stand for the same file. Names that cannot be resolved are compared as absolute paths.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace zorvanta
