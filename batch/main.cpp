// zorvanta-batch: one run in FOLDER or the current directory, exactly as one press of "PUSK" on a freshly started
// window, without a window.
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/check_mode.h"
#include "batch/picture_files_loader.h"
#include "batch/picture_targets.h"
#include "batch/sweep_command.h"
#include "picture/bmp_file.h"
#include "picture/file_name_text.h"
#include "picture/picture.h"
#include "picture/plain_picture.h"
#include "picture/safe_file.h"
#include "picture/svg_file.h"
#include "run/headless_host.h"
#include "run/run.h"
#include "zorvanta/version.h"

namespace {

constexpr const char* kUsage =
    "Usage: zorvanta-batch [-L TEXT] [--nomera] [--size WIDTHxHEIGHT] [--bmp] [--png FILE] [--svg FILE]\n"
    "                      [--pdf FILE]\n"
    "                      [FOLDER]\n"
    "       zorvanta-batch --check [--json] [-L TEXT] [FOLDER]\n"
    "\n"
    "Carries out one run in FOLDER (default: the current directory): reads Axyz.txt and Cmd.txt, writes\n"
    "Otvet.txt. Picture files are named relative to the current directory; FILE \"-\" is standard output.\n"
    "No picture file may be Axyz.txt, Cmd.txt or Otvet.txt of the run (nor OtvetBMP.bmp with --bmp), and none\n"
    "may be named twice; only regular files are replaced, and a link keeps naming the new file.\n"
    "  -L TEXT               the text of the L edit box (default \"0\")\n"
    "  --nomera              draw the point numbers\n"
    "  --size WIDTHxHEIGHT   the picture control's size (default 512x384; each from 1 to 16384)\n"
    "  --bmp                 after a run that drew, save the picture as OtvetBMP.bmp\n"
    "  --png FILE            after a run that drew, save the picture's pixels as a PNG file\n"
    "  --svg FILE            after a run that drew, save the picture as an SVG file in layers\n"
    "  --pdf FILE            after a run that drew, save the picture as a one-page PDF file\n"
    "  --check               print what is wrong in the files, as FILE:LINE:COLUMN: error|warning|note: TEXT;\n"
    "                        write nothing (--json: as a JSON array); exit status 0 no error, 1 an error\n"
    "  --sweep LIST ...      one run for each L of LIST, the pictures on one sheet (--sweep --help)\n"
    "  --help                print this text\n"
    "  --version             print the version\n"
    "\n"
    "Messages go to standard error, one line each. Exit status: 0 drawn, 1 error box, 2 usage error,\n"
    "3 parallel lines, 4 fatal input stop.\n";

enum ExitStatus { kDrew = 0, kErrorBox = 1, kUsageError = 2, kParallelStop = 3, kFatalInput = 4 };

// The largest picture: 16384 pixels a side, and a bitmap of 1 GiB at most.
constexpr int kMaxSide = 16384;
constexpr long long kMaxBitmapBytes = 1LL << 30;

bool ParseDimension(std::string_view text, int& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value > 0 && value <= kMaxSide;
}

bool ParseSize(std::string_view text, zorvanta::PixelSize& size)
{
    const std::size_t x = text.find('x');
    return x != std::string_view::npos && ParseDimension(text.substr(0, x), size.width) &&
           ParseDimension(text.substr(x + 1), size.height) &&
           4LL * size.width * size.height <= kMaxBitmapBytes;
}

// The picture files after a run that drew: BMP and SVG first, then PNG and PDF, whose module is loaded only then,
// so that a module that cannot be loaded costs neither of the others. Every file is tried; each failure is told
// on standard error. True when all were written.
bool SavePictureFiles(zorvanta::HeadlessHost& host, const zorvanta::Picture& picture, bool bmp, const std::string& png,
                      const std::string& svg, const std::string& pdf)
{
    bool saved = true;
    auto tell = [&](const std::optional<std::string>& error) {
        if (!error) return;
        host.ShowError(zorvanta::ErrorBoxText(*error));
        saved = false;
    };
    const zorvanta::Bitmap* bitmap = host.picture();
    if (!bitmap) return true;
    if (bmp) tell(zorvanta::SaveBmp(*bitmap, zorvanta::kPictureFileName));
    if (!svg.empty()) tell(zorvanta::SaveSvg(picture, svg));

    const zorvanta::PictureFileWriters* writers = nullptr;
    std::string notLoaded;
    if (!png.empty() || !pdf.empty()) writers = zorvanta::LoadPictureFileWriters(notLoaded);
    // Without the module the file is not made, and the old one under its name stays as it was.
    auto noWriter = [&](const std::string& path) {
        std::error_code ignored;
        const std::filesystem::path full = std::filesystem::absolute(path, ignored);
        return zorvanta::CannotWriteText(full.empty() ? path : full.string(),
                                         "The PNG and PDF writer cannot be loaded: " + notLoaded);
    };
    const zorvanta::PlainPixels pixels = zorvanta::PlainPixelsOf(*bitmap);
    const zorvanta::PlainPictureOf plain(picture);
    if (!png.empty()) tell(writers ? zorvanta::CallWriter(writers->savePng, pixels, png) : noWriter(png));
    if (!pdf.empty()) tell(writers ? zorvanta::CallWriter(writers->savePdf, plain.get(), pdf) : noWriter(pdf));
    return saved;
}

// A picture file's name as given, made absolute against the current directory before the runner enters FOLDER.
std::string FromHere(const std::string& path)
{
    if (path == "-" || path.front() == '/') return path;
    std::error_code ignored;
    const std::filesystem::path full = std::filesystem::absolute(path, ignored);
    return full.empty() ? path : full.string();
}

int UsageError(const std::string& why)
{
    std::cerr << "zorvanta-batch: " << why << "\n\n" << kUsage;
    return kUsageError;
}

}  // namespace

int main(int argc, char** argv)
{
    if (zorvanta::IsCheckMode(argc, argv)) return zorvanta::RunCheckMode(argc, argv);
    if (zorvanta::IsSweepCommand(argc, argv)) return zorvanta::SweepMain(argc, argv);

    std::string lText = "0";
    bool nomera = false;
    bool bmp = false;
    std::string png, svg, pdf;
    std::optional<std::string> folder;
    zorvanta::PixelSize size{512, 384};
    std::set<std::string_view> given;  // every option may be given once

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.size() > 1 && arg[0] == '-' && !given.insert(arg).second)
            return UsageError(std::string(arg) + " is given twice");
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return kDrew;
        } else if (arg == "--version") {
            std::cout << "zorvanta-batch " << zorvanta::kVersion << '\n';
            return kDrew;
        } else if (arg == "-L") {
            if (++i == argc) return UsageError("-L needs a text");
            lText = argv[i];
        } else if (arg == "--nomera") {
            nomera = true;
        } else if (arg == "--bmp") {
            bmp = true;
        } else if (arg == "--png" || arg == "--svg" || arg == "--pdf") {
            if (++i == argc || argv[i][0] == '\0') return UsageError(std::string(arg) + " needs a file name");
            (arg == "--png" ? png : arg == "--svg" ? svg : pdf) = argv[i];
        } else if (arg == "--size") {
            if (++i == argc) return UsageError("--size needs WIDTHxHEIGHT");
            if (!ParseSize(argv[i], size)) {
                return UsageError("bad size: " + zorvanta::QuotedFileName(argv[i]) +
                                  " (WIDTH and HEIGHT are whole numbers from 1 to 16384, at most 1 GiB of bitmap)");
            }
        } else if (arg.empty() || arg[0] != '-') {
            if (folder) return UsageError("one FOLDER at most, not " + zorvanta::QuotedFileName(arg) + " too");
            folder = std::string(arg);
        } else {
            return UsageError("unknown argument: " + zorvanta::QuotedFileName(arg));
        }
    }

    // The picture files are named from where the runner was started; the run's own files are those of FOLDER.
    std::vector<zorvanta::PictureTarget> targets;
    for (const auto& [option, path] : {std::pair{"--png", &png}, {"--svg", &svg}, {"--pdf", &pdf}}) {
        if (path->empty()) continue;
        *path = FromHere(*path);
        targets.push_back({option, *path});
    }
    if (folder && ::chdir(folder->c_str()) != 0) {
        const int error = errno;
        return UsageError("cannot work in the folder " + zorvanta::QuotedFileName(*folder) + ": " +
                          std::strerror(error));
    }
    if (const auto refused = zorvanta::CheckPictureTargets(targets, bmp)) return UsageError(*refused);

    zorvanta::HeadlessHost host(lText, nomera, size, zorvanta::BoxesTo(std::cerr));
    zorvanta::Picture picture;
    switch (zorvanta::RunConstruction(host, picture)) {
    case zorvanta::RunEnd::Drew:
        break;
    case zorvanta::RunEnd::ErrorBox:
        return kErrorBox;
    case zorvanta::RunEnd::ParallelStop:
        return kParallelStop;
    case zorvanta::RunEnd::FatalInput:
        return kFatalInput;
    }
    if (!SavePictureFiles(host, picture, bmp, png, svg, pdf)) return kErrorBox;
    return kDrew;
}
