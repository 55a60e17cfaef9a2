// The report "Otvet.txt": created by every run, written line by line, closed on every way a run ends.
// Fixed texts are written in Windows-1251; point labels as the bytes that were read.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace zorvanta {

class Host;

inline constexpr const char* kReportFileName = "Otvet.txt";

// UTF-8 text to Windows-1251: Cyrillic letters to their code page bytes, ASCII unchanged, anything the code page
// lacks to "?" (one byte per character, so a line keeps its length in characters).
std::string ToCp1251(std::string_view utf8);

class Report {
public:
    // The host shows the box that tells of a report that could not be written, once per run.
    explicit Report(Host& host) : host_(host) {}
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Opens the file for writing, emptying an existing one. A failure is told once; the run goes on. A name that
    // stands for anything but a regular file (a pipe, a device) is not opened: that report cannot be written.
    void Create(const std::string& path = kReportFileName);
    // Appends the line's bytes and CR LF. Lines written while the report is not open are lost.
    void WriteLine(std::string_view bytes);
    // Writes out the buffer and releases the file. Does nothing when the report is not open.
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

private:
    void Flush();
    void Failed(int error);
    void Failed(const std::string& reason);

    Host& host_;
    int fd_ = -1;
    off_t written_ = 0;  // bytes written since the report was created: where it is cut when it closes
    bool failureTold_ = false;
    std::string buffer_;
};

}  // namespace zorvanta
