// Which file a name stands for.
#include "picture/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

namespace zorvanta {
namespace {

// As many links in a row as the system itself follows.
constexpr int kMaxLinks = 40;

}  // namespace

// Each pass replaces the name by its link's target. A name that lstat or readlink cannot read
// comes back as it stands with `error` 0, so a link to a file still to be made yields that file's
// name.
std::string FollowLinks(const std::string& path, int& error)
{
    namespace fs = std::filesystem;
    error = 0;
    fs::path name = path;
    // Passes 0 to 40 follow at most 40 links and still look at the last target; a 41st link ends
    // in ELOOP.
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat status {};
        if (::lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return name.string();
        std::vector<char> target(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1);
        const ssize_t length = ::readlink(name.c_str(), target.data(), target.size());
        if (length < 0) return name.string();
        // readlink writes no terminating zero, so the returned length bounds the text.
        const fs::path next(std::string(target.data(), static_cast<std::size_t>(length)));
        name = next.is_absolute() ? next : name.parent_path() / next;
    }
    error = ELOOP;
    return {};
}

std::optional<FileIdentity> IdentityOf(const std::string& path)
{
    namespace fs = std::filesystem;
    int error = 0;
    const std::string followed = FollowLinks(path, error);
    if (followed.empty()) return std::nullopt;
    struct stat status {};
    // An existing file leaves the name empty, so two hard links to it compare equal.
    if (::stat(followed.c_str(), &status) == 0) return FileIdentity{status.st_dev, status.st_ino, {}};
    const fs::path name(followed);
    // A bare "x.bmp" has an empty parent path, which stat would refuse; "." stands for it.
    const fs::path folder = name.has_parent_path() ? name.parent_path() : fs::path(".");
    if (::stat(folder.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino, name.filename().string()};
}

bool SameFile(const std::string& a, const std::string& b)
{
    const auto first = IdentityOf(a);
    const auto second = IdentityOf(b);
    if (first && second) return *first == *second;
    // Only when neither name resolves do the paths' texts decide.
    if (first || second) return false;
    std::error_code ignored;
    return std::filesystem::absolute(a, ignored).lexically_normal() ==
           std::filesystem::absolute(b, ignored).lexically_normal();
}

}  // namespace zorvanta
