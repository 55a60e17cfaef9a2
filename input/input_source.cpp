// The input of a run.
#include "input/input_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>

#include "input/command_file.h"
#include "input/point_file.h"

namespace zorvanta {

// Supplies a run's input files by name, from a folder or from memory, in one InputFile form that
// ReadWhole can turn into bytes. OpenInputFile lets only regular files through; other outcomes
// become a Missing result with an error number or the kind of thing found. Descriptors have a
// single owner: a move sets the source's to -1, and the destructors close what is still held. A
// FolderInput without a descriptor works in the current directory.
InputFile::~InputFile()
{
    if (fd_ >= 0) ::close(fd_);
}

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(other.fd_), inMemory_(other.inMemory_), bytes_(other.bytes_), error_(other.error_), kind_(other.kind_)
{
    other.fd_ = -1;
}

InputFile& InputFile::operator=(InputFile&& other) noexcept
{
    // Without this test a move to itself would close the descriptor it is meant to keep.
    if (this == &other) return *this;
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    inMemory_ = other.inMemory_;
    bytes_ = other.bytes_;
    error_ = other.error_;
    kind_ = other.kind_;
    other.fd_ = -1;
    return *this;
}

InputFile InputFile::Descriptor(int fd)
{
    InputFile file;
    file.fd_ = fd;
    return file;
}

InputFile InputFile::Bytes(std::string_view bytes)
{
    InputFile file;
    file.inMemory_ = true;
    file.bytes_ = bytes;
    return file;
}

// An error of 0 with a kind means that the name exists but is no regular file.
InputFile InputFile::Missing(int error, mode_t kind)
{
    InputFile file;
    file.error_ = error;
    file.kind_ = kind;
    return file;
}

// The caller must close the returned descriptor, as the destructor no longer will; it is -1 when
// none was held.
int InputFile::Release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

InputFile OpenInputFile(int folder, const std::string& name)
{
    // Opened without waiting (a pipe with no writer), then looked at: only a regular file is kept.
    struct stat status {};
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Saved first, since fstatat may overwrite errno.
        const int error = errno;
        // A socket cannot be opened at all (ENXIO): say what it is, not only that it failed.
        if (::fstatat(folder, name.c_str(), &status, 0) == 0 && !S_ISREG(status.st_mode))
            return InputFile::Missing(0, status.st_mode);
        return InputFile::Missing(error);
    }
    // Asks about the open descriptor, not the name, so the answer holds even if the name is
    // replaced meanwhile.
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return InputFile::Missing(error);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return InputFile::Missing(0, status.st_mode);
    }
    return InputFile::Descriptor(fd);
}

FolderInput::~FolderInput()
{
    if (fd_ >= 0) ::close(fd_);
}

FolderInput::FolderInput(FolderInput&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_))
{
    // The moved-from object now stands for the current directory, as Folder shows.
    other.fd_ = -1;
}

FolderInput& FolderInput::operator=(FolderInput&& other) noexcept
{
    if (this == &other) return *this;
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
    return *this;
}

// On failure returns nothing and sets error; on success error is left untouched.
std::optional<FolderInput> FolderInput::Hold(const std::string& path, int& error)
{
    // Held as entering it would take it: only searching it is needed, not reading its list of names.
    const int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    // An O_PATH open needs no permission on the folder itself, so the right to search it is tested
    // here, with the effective user's rights.
    if (::faccessat(fd, ".", X_OK, AT_EACCESS) != 0) {
        error = errno;
        ::close(fd);
        return std::nullopt;
    }
    FolderInput folder;
    // From here the object owns the descriptor, so the returns below need no close.
    folder.fd_ = fd;
    // The path of the folder now open, as the current directory's would be once entered: links resolved.
    char link[PATH_MAX];
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(self.c_str(), link, sizeof link);
    // readlink adds no terminating zero, hence the explicit length. A failed call or a result that
    // is not an absolute path goes to the fallback, which may end with the path as given.
    if (n > 0 && link[0] == '/') {
        folder.path_.assign(link, static_cast<std::size_t>(n));
    } else {
        std::error_code ignored;
        const std::filesystem::path full = std::filesystem::weakly_canonical(path, ignored);
        folder.path_ = full.empty() ? path : full.string();
    }
    return folder;
}

InputFile FolderInput::Open(const std::string& name) const { return OpenInputFile(Folder(), name); }

int FolderInput::Folder() const { return fd_ >= 0 ? fd_ : AT_FDCWD; }

std::string FolderInput::Path() const
{
    if (fd_ >= 0) return path_;
    std::error_code ignored;
    return std::filesystem::current_path(ignored).string();
}

InputFile BytesInput::Open(const std::string& name) const
{
    const std::optional<std::string>* file = name == kPointFileName     ? &points_
                                             : name == kCommandFileName ? &commands_
                                                                        : nullptr;
    // An unknown name and a known one without bytes both look like a file absent from a folder; a
    // present but empty string still opens.
    if (!file || !*file) return InputFile::Missing(ENOENT);
    return InputFile::Bytes(**file);
}

InputFileBytes ReadWhole(const InputSource& source, const std::string& name)
{
    InputFileBytes whole;
    InputFile file = source.Open(name);
    whole.found = file.IsOpen();
    whole.error = file.error();
    whole.kind = file.kind();
    if (file.inMemory()) whole.bytes = file.bytes();
    // Bytes from memory and missing files are complete here; only a descriptor needs the loop.
    if (file.descriptor() < 0) return whole;
    struct stat status {};
    // The size only reserves room; the loop reads to the end, so a file that grows meanwhile is
    // still read on.
    if (::fstat(file.descriptor(), &status) == 0 && status.st_size > 0)
        whole.bytes.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(file.descriptor(), buffer, sizeof buffer);
        // A signal interrupted the call before any byte was read, so it is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        // After a read error, found stays true and the bytes read so far are kept, so callers must
        // look at error too.
        if (n < 0) whole.error = errno;
        if (n <= 0) break;
        whole.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return whole;
}

}  // namespace zorvanta
