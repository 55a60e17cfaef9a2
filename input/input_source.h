// The input of a run: where the readers find "Axyz.txt" and "Cmd.txt" and where the run's report goes. Either a
// folder, held open by its descriptor (the files are opened relative to it and the report is written there, so a
// folder renamed or replaced under its name meanwhile does not change what the run reads), or both files' bytes in
// memory (the report is kept in memory).
//
// Every reader of the input files, the run's, the checker's and the window's notes, opens a file one way,
// OpenInputFile: read-only, without waiting, and only a regular file. Anything else there under the name (a pipe,
// a device, a socket, a folder) reads as a missing file does, as an empty one: a pipe with no writer would hold
// the reader for ever, and a device such as /dev/zero never ends.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zorvanta {

// One input file as a reader opened it: a regular file open for reading, its bytes in memory, or missing.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // A regular file open as `fd`, which the InputFile then owns.
    static InputFile Descriptor(int fd);
    // Bytes held elsewhere, for as long as the file is read.
    static InputFile Bytes(std::string_view bytes);
    // Missing: `error` is why it could not be opened (an errno value), `kind` the st_mode of a file that is there
    // but is not a regular one (then error is 0).
    static InputFile Missing(int error, mode_t kind = 0);

    bool IsOpen() const { return fd_ >= 0 || inMemory_; }
    // The open descriptor; -1 for bytes in memory or a missing file.
    int descriptor() const { return fd_; }
    bool inMemory() const { return inMemory_; }
    std::string_view bytes() const { return bytes_; }
    int error() const { return error_; }
    mode_t kind() const { return kind_; }
    // Hands the descriptor over to the caller; the InputFile no longer closes it.
    int Release();

private:
    int fd_ = -1;
    bool inMemory_ = false;
    std::string_view bytes_;
    int error_ = 0;
    mode_t kind_ = 0;
};

// Opens `name` relative to the folder open as `folder` (AT_FDCWD: the current directory): read-only, not waiting
// for a writer, never becoming the controlling terminal, closed in a program started from this one; anything but a
// regular file is closed again at once and reads as missing, with its kind.
InputFile OpenInputFile(int folder, const std::string& name);

// The folder of a source whose files are bytes in memory: it has none, and the run's report stays in memory.
inline constexpr int kNoFolder = -1;

class InputSource {
public:
    virtual ~InputSource() = default;
    // Opens one of the run's input files ("Axyz.txt" or "Cmd.txt") for a reader.
    virtual InputFile Open(const std::string& name) const = 0;
    // The folder that the report "Otvet.txt" is written in: its descriptor, AT_FDCWD for the current directory,
    // kNoFolder for files in memory.
    virtual int Folder() const = 0;
    // The folder's path, for messages; empty for files in memory.
    virtual std::string Path() const = 0;
};

// A folder: the current directory as it is at each opening, or a folder held open.
class FolderInput : public InputSource {
public:
    // The current directory.
    FolderInput() = default;
    ~FolderInput() override;
    FolderInput(FolderInput&& other) noexcept;
    FolderInput& operator=(FolderInput&& other) noexcept;
    FolderInput(const FolderInput&) = delete;
    FolderInput& operator=(const FolderInput&) = delete;

    // Opens the folder `path` and holds it open; none when it is no folder or cannot be searched (the cases in
    // which it could not be entered either), and `error` says why.
    static std::optional<FolderInput> Hold(const std::string& path, int& error);

    InputFile Open(const std::string& name) const override;
    int Folder() const override;
    // The folder's absolute path as the system names it (links resolved); for the current directory, as it is now.
    std::string Path() const override;

private:
    int fd_ = -1;  // -1: the current directory
    std::string path_;
};

// Both files' bytes in memory; a file given as none is missing.
class BytesInput : public InputSource {
public:
    BytesInput(std::optional<std::string> points, std::optional<std::string> commands)
        : points_(std::move(points)), commands_(std::move(commands)) {}

    InputFile Open(const std::string& name) const override;
    int Folder() const override { return kNoFolder; }
    std::string Path() const override { return {}; }

private:
    std::optional<std::string> points_;
    std::optional<std::string> commands_;
};

// One input file read whole through `source`, once.
struct InputFileBytes {
    bool found = false;  // a regular file was opened, or the bytes were given
    std::string bytes;   // what was read, up to a failed read
    int error = 0;       // why it could not be opened (not found), or why a read failed (found)
    mode_t kind = 0;     // the st_mode of a file that is there but is not a regular one
};
InputFileBytes ReadWhole(const InputSource& source, const std::string& name);

}  // namespace zorvanta
