// zorvanta-batch --check: the checker's diagnostics of a folder's files on standard output; nothing is written.
#include "batch/check_mode.h"

#include <charconv>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "check/check.h"
#include "input/input_source.h"

namespace zorvanta {
namespace {

constexpr const char* kCheckUsage =
    "Usage: zorvanta-batch --check [--json] [-L TEXT] [--size WIDTHxHEIGHT] [FOLDER]\n"
    "Explains the files Axyz.txt and Cmd.txt of FOLDER (or the current directory) as FILE:LINE:COLUMN:\n"
    "error|warning|note: TEXT, carrying the run out in memory; writes nothing. Exit status: 0 no error,\n"
    "1 an error, 2 a usage error.\n";

int CheckUsageError(const std::string& why)
{
    std::cerr << "zorvanta-batch: " << why << "\n\n" << kCheckUsage;
    return 2;
}

bool ParseCheckSize(std::string_view text, PixelSize& size)
{
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    auto dimension = [](std::string_view t, int& value) {
        const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
        return error == std::errc() && end == t.data() + t.size() && value > 0 && value <= 32767;
    };
    return dimension(text.substr(0, x), size.width) && dimension(text.substr(x + 1), size.height);
}

}  // namespace

bool IsCheckMode(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--check") return true;
        if (std::string_view(argv[i]) == "-L") ++i;  // "--check" as L's text is not the mode
    }
    return false;
}

int RunCheckMode(int argc, char** argv)
{
    CheckOptions options;
    options.keepValues = false;
    bool json = false;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--check") {
            continue;
        } else if (arg == "--json") {
            json = true;
        } else if (arg == "-L") {
            if (++i == argc) return CheckUsageError("-L needs a text");
            options.lText = argv[i];
        } else if (arg == "--size") {
            if (++i == argc) return CheckUsageError("--size needs WIDTHxHEIGHT");
            if (!ParseCheckSize(argv[i], options.controlSize)) return CheckUsageError("bad size: " + std::string(argv[i]));
        } else if (arg == "--nomera") {
            continue;  // numbers change nothing that the checker says
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kCheckUsage;
            return 0;
        } else if (!arg.empty() && arg[0] != '-' && folder.empty()) {
            folder = arg;
        } else {
            return CheckUsageError("unknown argument with --check: " + std::string(arg));
        }
    }
    // The folder's files are read where they lie, the folder held open; the diagnostics name them through it.
    std::optional<FolderInput> held;
    if (!folder.empty()) {
        int error = 0;
        held = FolderInput::Hold(folder, error);
        if (!held) {
            std::cerr << "zorvanta-batch: cannot enter folder \"" << folder << "\": " << std::strerror(error) << '\n';
            return 2;
        }
    }
    const CheckResult result = CheckFiles(held ? static_cast<const InputSource&>(*held) : CurrentFolder(), options);
    if (json) {
        std::cout << DiagnosticsJson(result.diagnostics, folder);
    } else {
        for (const Diagnostic& d : result.diagnostics) std::cout << FormatDiagnostic(d, folder) << '\n';
    }
    std::cout << std::flush;
    return result.HasError() ? 1 : 0;
}

}  // namespace zorvanta
