// The L sweep's command line.
#include "batch/sweep_command.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <variant>

#include "batch/picture_files_loader.h"
#include "picture/safe_file.h"
#include "picture_files/module.h"
#include "run/host.h"
#include "sweep/plain_sheet.h"
#include "sweep/sheet.h"
#include "sweep/svg_sheet.h"
#include "sweep/sweep.h"
#include "sweep/sweep_list.h"

namespace zorvanta {
namespace {

constexpr const char* kSweepUsage =
    "Usage: zorvanta-batch --sweep LIST --sheet FILE [--animation FILE.gif] [--columns N] [--same-scale]\n"
    "                      [--nomera] [--size WIDTHxHEIGHT] [FOLDER]\n"
    "       zorvanta-batch --sweep LIST --animation FILE.gif [...]\n"
    "\n"
    "Carries out one run for each L of LIST in FOLDER (default: the current directory), as zorvanta-batch -L\n"
    "would, without writing the report, and puts the pictures side by side.\n"
    "  --sweep LIST          L1,L2,... or FROM:TO:STEP, whole numbers, at most 64 values\n"
    "  --sheet FILE          the sheet, a grid of the pictures captioned \"L = 40\": .svg, .pdf or .png\n"
    "  --animation FILE.gif  the same pictures as an animated GIF, one frame per L, looping\n"
    "  --columns N           the sheet's columns (default: about as many as rows)\n"
    "  --same-scale          one scale and centre for every picture, so that sizes compare\n"
    "  --nomera, --size      as for a single run\n";

int SweepUsageError(const std::string& why)
{
    std::cerr << "zorvanta-batch: " << why << "\n\n" << kSweepUsage;
    return 2;
}

std::string Extension(const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    std::string extension = name.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

bool ParseSize(std::string_view text, PixelSize& size)
{
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    auto dimension = [](std::string_view part, int& value) {
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        return error == std::errc() && end == part.data() + part.size() && value > 0 && value <= 32767;
    };
    return dimension(text.substr(0, x), size.width) && dimension(text.substr(x + 1), size.height);
}

// A file name as it was meant before the sweep enters its folder.
std::string Absolute(const std::string& path)
{
    std::error_code ignored;
    const std::filesystem::path full = std::filesystem::absolute(path, ignored);
    return full.empty() ? path : full.string();
}

}  // namespace

bool IsSweepCommand(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--sweep" || arg == "--animation") return true;
    }
    return false;
}

int SweepMain(int argc, char** argv)
{
    SweepOptions options;
    std::string list, sheetPath, animationPath, folder;
    bool listGiven = false;
    int columns = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string& to) {
            if (++i == argc || argv[i][0] == '\0') return false;
            to = argv[i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kSweepUsage;
            return 0;
        } else if (arg == "--sweep") {
            if (!value(list)) return SweepUsageError("--sweep needs a LIST");
            listGiven = true;
        } else if (arg == "--sheet") {
            if (!value(sheetPath)) return SweepUsageError("--sheet needs a file name");
        } else if (arg == "--animation") {
            if (!value(animationPath)) return SweepUsageError("--animation needs a file name");
        } else if (arg == "--columns") {
            std::string text;
            if (!value(text)) return SweepUsageError("--columns needs a number");
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), columns);
            if (error != std::errc() || end != text.data() + text.size() || columns < 1 || columns > 64)
                return SweepUsageError("bad number of columns: " + text);
        } else if (arg == "--same-scale") {
            options.sameScale = true;
        } else if (arg == "--nomera") {
            options.nomera = true;
        } else if (arg == "--size") {
            std::string text;
            if (!value(text)) return SweepUsageError("--size needs WIDTHxHEIGHT");
            if (!ParseSize(text, options.size)) return SweepUsageError("bad size: " + text);
        } else if (!arg.empty() && arg[0] != '-' && folder.empty()) {
            folder = argv[i];
        } else {
            return SweepUsageError("not an argument of a sweep: " + std::string(arg));
        }
    }
    if (!listGiven) return SweepUsageError("--animation needs --sweep LIST");
    auto parsed = ParseSweepList(list);
    if (auto* why = std::get_if<std::string>(&parsed)) return SweepUsageError("bad LIST \"" + list + "\": " + *why);
    options.values = std::get<std::vector<std::int32_t>>(std::move(parsed));
    if (sheetPath.empty() && animationPath.empty()) return SweepUsageError("a sweep needs --sheet or --animation");
    const std::string sheetKind = Extension(sheetPath);
    if (!sheetPath.empty() && sheetKind != "svg" && sheetKind != "pdf" && sheetKind != "png")
        return SweepUsageError("the sheet's name must end in .svg, .pdf or .png: " + sheetPath);
    if (!animationPath.empty() && Extension(animationPath) != "gif")
        return SweepUsageError("the animation's name must end in .gif: " + animationPath);

    // The files are named as from where the program started; the runs read theirs in the folder.
    if (!sheetPath.empty()) sheetPath = Absolute(sheetPath);
    if (!animationPath.empty()) animationPath = Absolute(animationPath);
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
        std::cerr << "zorvanta-batch: cannot enter the folder \"" << folder << "\": " << std::strerror(errno)
                  << '\n';
        return 2;
    }

    const std::vector<SweepPanel> panels = RunSweep(options);
    const Sheet sheet =
        LayOutSheet(panels, options.size, columns ? columns : DefaultColumns(panels.size()));

    bool written = true;
    auto tell = [&](const std::optional<std::string>& error) {
        if (!error) return;
        std::cerr << ErrorBoxText(*error) << '\n';
        written = false;
    };
    const SweepSheetWriters* writers = nullptr;
    std::string notLoaded;
    if (sheetKind == "png" || sheetKind == "pdf" || !animationPath.empty())
        writers = LoadSweepSheetWriters(notLoaded);
    const PlainSheetOf plain(sheet);
    auto call = [&](int (*save)(const PlainSheet*, const char*, char*, std::size_t), const std::string& path) {
        if (!writers)
            return std::optional<std::string>(
                CannotWriteText(path, "The PNG, PDF and GIF writer cannot be loaded: " + notLoaded));
        return CallWriter(save, plain.get(), path);
    };
    if (sheetKind == "svg") tell(SaveSvgSheet(sheet, sheetPath));
    if (sheetKind == "png") tell(call(writers ? writers->savePng : nullptr, sheetPath));
    if (sheetKind == "pdf") tell(call(writers ? writers->savePdf : nullptr, sheetPath));
    if (!animationPath.empty()) tell(call(writers ? writers->saveGif : nullptr, animationPath));
    return written ? 0 : 1;
}

}  // namespace zorvanta
