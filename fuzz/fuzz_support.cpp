// Shared parts of the fuzz targets.
#include "fuzz/fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "input/command_file.h"
#include "input/point_file.h"

namespace zorvanta::fuzz {

// Turns one fuzz input into the files and L text of a run, and checks the text that comes back.
// PrepareRun enters the scratch directory before it writes, because WriteFile takes bare names and
// would otherwise write wherever the process was started. Utf8Length decodes strictly, and
// AbortUnlessOneCleanLine walks a line with it. A failing system call aborts just as a failed
// check does.
void EnterScratchDirectory()
{
    static bool entered = false;
    if (entered) return;
    entered = true;
    std::string pattern = std::filesystem::exists("/dev/shm") ? "/dev/shm/zorvanta-fuzz-XXXXXX"
                                                              : (std::filesystem::temp_directory_path() / "zorvanta-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so chdir gets the finished name.
    if (!::mkdtemp(pattern.data()) || ::chdir(pattern.c_str()) != 0) std::abort();
}

void WriteFile(const char* name, std::string_view bytes)
{
    // The same names are written again for later inputs; without O_TRUNC a shorter input would
    // keep the tail of a longer one.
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

std::size_t Utf8Length(std::string_view s, std::size_t pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) return 1;
    // Leads 0xC0 and 0xC1 could only start overlong forms, and those from 0xF5 lie beyond
    // U+10FFFF.
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || pos + length > s.size()) return 0;
    // E2 82 AC: the lead gives 0x2, the next byte makes 0x82, the last 0x20AC.
    unsigned code = lead & (length == 2 ? 0x1Fu : length == 3 ? 0x0Fu : 0x07u);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(pos + i) & 0x3Fu);
    }
    // Rejects overlong forms, such as E0 80 80 for 0, and surrogates.
    if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

void AbortUnlessOneCleanLine(std::string_view line)
{
    for (std::size_t pos = 0; pos < line.size();) {
        const std::size_t length = Utf8Length(line, pos);
        if (length == 0) std::abort();
        const auto c = static_cast<unsigned char>(line[pos]);
        if (length == 1 && (c < 0x20 || c == 0x7F)) std::abort();
        // C2 80 to C2 9F encode the control characters U+0080 to U+009F, which the one-byte test
        // cannot see.
        if (length == 2 && c == 0xC2 && static_cast<unsigned char>(line[pos + 1]) < 0xA0) std::abort();
        pos += length;
    }
}

RunInput SplitRunInput(std::string_view data)
{
    RunInput input;
    const std::size_t lineEnd = data.find('\n');
    input.lText = data.substr(0, lineEnd);
    if (lineEnd == std::string_view::npos) return input;
    const std::string_view rest = data.substr(lineEnd + 1);
    constexpr std::string_view kSeparator = "\n@@@@\n";
    // The separator's own leading newline must follow the L line's, so empty points need
    // "L\n\n@@@@\n".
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
