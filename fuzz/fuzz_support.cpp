// Shared parts of the fuzz targets.
#include "fuzz/fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "input/command_file.h"
#include "input/point_file.h"

namespace zorvanta::fuzz {

void EnterScratchDirectory()
{
    static bool entered = false;
    if (entered) return;
    entered = true;
    std::string pattern = std::filesystem::exists("/dev/shm") ? "/dev/shm/zorvanta-fuzz-XXXXXX"
                                                              : (std::filesystem::temp_directory_path() / "zorvanta-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data()) || ::chdir(pattern.c_str()) != 0) std::abort();
}

void WriteFile(const char* name, std::string_view bytes)
{
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

RunInput SplitRunInput(std::string_view data)
{
    RunInput input;
    const std::size_t lineEnd = data.find('\n');
    input.lText = data.substr(0, lineEnd);
    if (lineEnd == std::string_view::npos) return input;
    const std::string_view rest = data.substr(lineEnd + 1);
    constexpr std::string_view kSeparator = "\n@@@@\n";
    const std::size_t separator = rest.find(kSeparator);
    input.points = rest.substr(0, separator);
    if (separator != std::string_view::npos) input.commands = rest.substr(separator + kSeparator.size());
    return input;
}

void PrepareRun(const std::uint8_t* data, std::size_t size, QuietHost& host)
{
    EnterScratchDirectory();
    const RunInput input = SplitRunInput(std::string_view(reinterpret_cast<const char*>(data), size));
    WriteFile(kPointFileName, input.points);
    WriteFile(kCommandFileName, input.commands);
    host.lText = std::string(input.lText);
}

}  // namespace zorvanta::fuzz
