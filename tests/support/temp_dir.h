// A temporary directory that a test runs in: created empty, made the current directory, removed afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zorvanta::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes bytes to a file of the directory, exactly as given.
    void write(const std::string& name, std::string_view bytes) const;
    // The file's bytes; empty when it does not exist.
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// A file's bytes; empty when it does not exist.
std::string ReadBytes(const std::filesystem::path& path);

// The report's lines without their CR LF (the last line must end with CR LF too).
std::vector<std::string> SplitReport(std::string_view bytes);

// UTF-8 to the report's code page, for comparing fixed texts.
std::string Cp1251(std::string_view utf8);

}  // namespace zorvanta::testing
