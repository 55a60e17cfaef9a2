// Replacing a file safely: the new bytes go to a temporary file in the same folder, which is flushed to disk and
// then renamed over the name, so that the name holds either the old file or the complete new one. Every picture
// file is written this way. Only a regular file is replaced: a device, a pipe, a socket or a folder under the name
// is refused. A symbolic link is followed: the file it names is replaced in its own folder and the link stays.
#pragma once

#include <sys/types.h>
#include <sys/uio.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "report/file_kind.h"

namespace zorvanta {

// The system calls the writer goes through; tests replace one to make it fail.
struct FileCalls {
    // Writes parts of memory one after the other, as writev does: every byte of a file goes through it.
    std::function<ssize_t(int fd, const iovec* parts, int count)> writev;
    // Flushes the file to the disk.
    std::function<int(int fd)> fsync;
    std::function<int(int fd)> close;
    std::function<int(const char* from, const char* to)> rename;

    static FileCalls System();
};

// Where a producer puts the new file's bytes.
class FileSink {
public:
    FileSink(int fd, const FileCalls& calls) : fd_(fd), calls_(calls) {}

    // Writes all of the bytes, going on after short and interrupted writes. False when the system refused them;
    // the producer then gives up and returns false. Once one write has failed, every later one fails too, and
    // the file is not made whatever the producer returns.
    bool Write(const void* data, std::size_t size);
    // The same for parts of memory that follow each other in the file (a picture's rows, say), written without
    // gathering them into one buffer first. The parts are used up as they are written.
    bool WriteParts(iovec* parts, std::size_t count);
    // The producer's own reason for giving up (an encoder's error), told instead of the system's.
    void Fail(std::string reason) { reason_ = std::move(reason); }
    bool failed() const { return error_ != 0 || !reason_.empty(); }

    int error() const { return error_; }
    const std::string& reason() const { return reason_; }

private:
    int fd_;
    const FileCalls& calls_;
    int error_ = 0;
    std::string reason_;
};

// Writes the file's bytes into the sink; false when it gave up.
using FileProducer = std::function<bool(FileSink& sink)>;

// "Cannot write file "PATH". REASON", the path as QuotedFileName writes it: how every writer tells a failed write.
std::string CannotWriteText(const std::string& path, const std::string& reason);

// Replaces what stands under `path` with the bytes `produce` writes, once they are complete and on disk. On
// failure nothing under `path` changes, the temporary file is removed, and the result is the error's message,
// naming the file's absolute path (QuotedFileName) and the reason: "Cannot create file "PATH". REASON" or "Cannot
// write file "PATH". REASON". A replaced file keeps its permission bits, and its owner and group where the system
// lets the process give them. The temporary file is the name with ".XXXXXX" added, or ".zorvanta-XXXXXX" in the
// same folder when that would be too long a name. The name "-" stands for standard output, written as it is.
std::optional<std::string> ReplaceFile(const std::string& path, const FileProducer& produce,
                                       const FileCalls& calls = FileCalls::System());

}  // namespace zorvanta
