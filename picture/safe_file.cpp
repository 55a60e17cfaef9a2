// Replacing a file safely.
#include "picture/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "picture/file_identity.h"
#include "text/file_name_text.h"

namespace zorvanta {
namespace {

std::string Reason(int error) { return std::strerror(error); }

std::string CannotCreate(const std::string& path, const std::string& reason)
{
    return "Cannot create file " + QuotedFileName(path) + ". " + reason;
}


// The temporary file's pattern for `target`: beside it, its name with ".XXXXXX" added while that fits the folder's
// longest name, else a short name of its own.
std::string TemporaryPattern(const std::filesystem::path& target)
{
    const std::filesystem::path folder = target.parent_path();
    long longest = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    if (longest <= 0) longest = NAME_MAX;
    if (target.filename().string().size() + 7 <= static_cast<std::size_t>(longest)) return target.string() + ".XXXXXX";
    return (folder / ".zorvanta-XXXXXX").string();
}

// Standard output takes the bytes as they come: a pipe can be neither flushed to disk nor renamed.
std::optional<std::string> WriteStandardOutput(const FileProducer& produce, const FileCalls& calls)
{
    FileSink sink(STDOUT_FILENO, calls);
    const bool produced = produce(sink);
    if (produced && !sink.failed()) return std::nullopt;
    const std::string reason = !sink.reason().empty() ? sink.reason()
                               : sink.error() != 0   ? Reason(sink.error())
                                                     : std::string("The file could not be made");
    return "Cannot write to standard output. " + reason;
}

// The mode a plain create would give the file: read and write for all, less the process's umask.
mode_t CreateMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Makes the rename itself durable. The new file is complete and in place already, so a failure here is not
// one of the save.
void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileCalls FileCalls::System()
{
    FileCalls calls;
    calls.writev = [](int fd, const iovec* parts, int count) { return ::writev(fd, parts, count); };
    calls.fsync = [](int fd) { return ::fsync(fd); };
    calls.close = [](int fd) { return ::close(fd); };
    calls.rename = [](const char* from, const char* to) { return ::rename(from, to); };
    return calls;
}

bool FileSink::Write(const void* data, std::size_t size)
{
    iovec part{const_cast<void*>(data), size};
    return WriteParts(&part, 1);
}

bool FileSink::WriteParts(iovec* parts, std::size_t count)
{
    // A file with a hole where a write failed is no file: nothing after it is written.
    if (failed()) return false;
    std::size_t next = 0;
    for (;;) {
        while (next < count && parts[next].iov_len == 0) ++next;
        if (next == count) return true;
        const int batch = static_cast<int>(std::min<std::size_t>(count - next, IOV_MAX));
        ssize_t n = calls_.writev(fd_, parts + next, batch);
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            return false;
        }
        // A regular file that takes no bytes at all has no room left.
        if (n == 0) {
            error_ = ENOSPC;
            return false;
        }
        // Past the parts written whole, and into the one written in part.
        auto written = static_cast<std::size_t>(n);
        while (written > 0 && written >= parts[next].iov_len) written -= parts[next++].iov_len;
        if (written > 0) {
            parts[next].iov_base = static_cast<std::uint8_t*>(parts[next].iov_base) + written;
            parts[next].iov_len -= written;
        }
    }
}

std::string CannotWriteText(const std::string& path, const std::string& reason)
{
    return "Cannot write file " + QuotedFileName(path) + ". " + reason;
}

std::optional<std::string> ReplaceFile(const std::string& path, const FileProducer& produce, const FileCalls& calls)
{
    if (path == "-") return WriteStandardOutput(produce, calls);
    std::error_code ignored;
    std::filesystem::path given = std::filesystem::absolute(path, ignored);
    if (given.empty()) given = path;
    const std::string name = given.string();

    // The file that is replaced: the one a link names, in its own folder, so that the link stays a link.
    int loop = 0;
    const std::filesystem::path target = FollowLinks(name, loop);
    if (target.empty()) return CannotCreate(name, Reason(loop));
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists) {
        const std::string refused = NotRegular(old.st_mode);
        if (!refused.empty()) return CannotCreate(name, refused);
    }

    std::string temporary = TemporaryPattern(target);
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return CannotCreate(name, Reason(errno));

    // From here on every way out removes the temporary file, unless the rename has taken it.
    auto fail = [&](std::string message, bool open) {
        if (open) ::close(fd);
        ::unlink(temporary.c_str());
        return std::optional<std::string>(std::move(message));
    };

    // The old file's owner and group where the system allows it (the owner only for a privileged process), then
    // its permission bits; a new file gets those of a plain create.
    if (exists) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            const int kept [[maybe_unused]] = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        }
    }
    if (::fchmod(fd, exists ? (old.st_mode & 07777) : CreateMode()) != 0)
        return fail(CannotCreate(name, Reason(errno)), true);

    FileSink sink(fd, calls);
    bool produced = false;
    try {
        produced = produce(sink);
    } catch (...) {
        // An encoder that cannot go on (memory ran out) leaves no file either.
        fail("", true);
        throw;
    }
    // A write that failed fails the save, whatever the producer made of it afterwards.
    if (!produced || sink.failed()) {
        const std::string reason = !sink.reason().empty() ? sink.reason()
                                   : sink.error() != 0   ? Reason(sink.error())
                                                         : std::string("The file could not be made");
        return fail(CannotWriteText(name, reason), true);
    }
    if (calls.fsync(fd) != 0) return fail(CannotWriteText(name, Reason(errno)), true);
    if (calls.close(fd) != 0) {
        const int error = errno;
        // The descriptor is released whatever close says.
        return fail(CannotWriteText(name, Reason(error)), false);
    }
    if (calls.rename(temporary.c_str(), target.c_str()) != 0) return fail(CannotCreate(name, Reason(errno)), false);

    SyncFolder(target.parent_path());
    return std::nullopt;
}

}  // namespace zorvanta
