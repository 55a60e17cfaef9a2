// The report "Otvet.txt": created by every run, written line by line, closed on every way a run ends.
// Fixed texts are written in Windows-1251; point labels as the bytes that were read.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace zorvanta {

class UserMessages;

inline constexpr const char* kReportFileName = "Otvet.txt";

// UTF-8 text to Windows-1251: Cyrillic letters to their code page bytes, ASCII unchanged, anything the code page
// lacks to "?" (one byte per character, so a line keeps its length in characters).
std::string ToCp1251(std::string_view utf8);

class Report {
public:
    // A report that could not be written is told in a message box, once per run.
    explicit Report(UserMessages& messages) : messages_(messages) {}
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Opens the file for writing; an existing one is written over and cut where the new report ends when it
    // closes, so that it holds the new report alone. A failure is told once; the run goes on. A name that stands
    // for anything but a regular file (a pipe, a device) is not opened: that report cannot be written.
    void Create(const std::string& path = kReportFileName);
    // The same for `name` in the folder open as `folder` (AT_FDCWD: the current directory).
    void Create(int folder, const std::string& name);
    // Opens a report that is never written to a file, for a run carried out only to be explained; with `keep`,
    // InMemory() holds its bytes, else they are dropped.
    void CreateInMemory(bool keep = true);
    const std::string& InMemory() const { return memory_; }
    // Appends the line's bytes and CR LF. Lines written while the report is not open are lost.
    void WriteLine(std::string_view bytes);
    // Writes out the buffer and releases the file. Does nothing when the report is not open.
    void Close();
    bool IsOpen() const { return fd_ >= 0 || inMemory_; }

private:
    void Flush();
    void Failed(int error);
    void Failed(const std::string& reason);

    UserMessages& messages_;
    int fd_ = -1;
    off_t written_ = 0;  // bytes written since the report was created: where it is cut when it closes
    bool failureTold_ = false;
    std::string buffer_;
    bool inMemory_ = false;  // open, and not written to a file
    bool keepMemory_ = false;  // the lines are kept in memory_
    std::string memory_;
};

}  // namespace zorvanta
