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

namespace zorvanta {
namespace {

std::string Reason(int error) { return std::strerror(error); }

std::string CannotCreate(const std::string& path, const std::string& reason)
{
    return "Cannot create file \"" + path + "\". " + reason;
}

std::string CannotWrite(const std::string& path, const std::string& reason)
{
    return "Cannot write file \"" + path + "\". " + reason;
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

std::optional<std::string> ReplaceFile(const std::string& path, const FileProducer& produce, const FileCalls& calls)
{
    std::error_code ignored;
    std::filesystem::path target = std::filesystem::absolute(path, ignored);
    if (target.empty()) target = path;
    const std::string name = target.string();

    std::string temporary = name + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return CannotCreate(name, Reason(errno));

    // From here on every way out removes the temporary file, unless the rename has taken it.
    auto fail = [&](std::string message, bool open) {
        if (open) ::close(fd);
        ::unlink(temporary.c_str());
        return std::optional<std::string>(std::move(message));
    };

    if (::fchmod(fd, CreateMode()) != 0) return fail(CannotCreate(name, Reason(errno)), true);

    FileSink sink(fd, calls);
    bool produced = false;
    try {
        produced = produce(sink);
    } catch (...) {
        // An encoder that cannot go on (memory ran out) leaves no file either.
        fail("", true);
        throw;
    }
    if (!produced) {
        const std::string reason = !sink.reason().empty() ? sink.reason()
                                   : sink.error() != 0   ? Reason(sink.error())
                                                         : std::string("The file could not be made");
        return fail(CannotWrite(name, reason), true);
    }
    if (calls.fsync(fd) != 0) return fail(CannotWrite(name, Reason(errno)), true);
    if (::close(fd) != 0) return fail(CannotWrite(name, Reason(errno)), false);
    if (calls.rename(temporary.c_str(), name.c_str()) != 0) return fail(CannotCreate(name, Reason(errno)), false);

    SyncFolder(target.parent_path());
    return std::nullopt;
}

}  // namespace zorvanta
