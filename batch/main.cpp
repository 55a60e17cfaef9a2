// zorvanta-batch: one run in the current directory, exactly as one press of "PUSK" on a freshly started window,
// without a window.
#include <charconv>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "batch/batch_host.h"
#include "batch/check_mode.h"
#include "batch/picture_files_loader.h"
#include "batch/sweep_command.h"
#include "picture/bmp_file.h"
#include "picture/picture.h"
#include "picture/svg_file.h"
#include "run/run.h"
#include "zorvanta/version.h"

namespace {

constexpr const char* kUsage =
    "Usage: zorvanta-batch [-L TEXT] [--nomera] [--size WIDTHxHEIGHT] [--bmp] [--png FILE] [--svg FILE]\n"
    "                      [--pdf FILE]\n"
    "       zorvanta-batch --check [--json] [-L TEXT] [FOLDER]\n"
    "\n"
    "Carries out one run in the current directory: reads Axyz.txt and Cmd.txt, writes Otvet.txt.\n"
    "  -L TEXT               the text of the L edit box (default \"0\")\n"
    "  --nomera              draw the point numbers\n"
    "  --size WIDTHxHEIGHT   the picture control's size (default 512x384)\n"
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

bool ParseDimension(std::string_view text, int& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value > 0 && value <= 32767;
}

bool ParseSize(std::string_view text, zorvanta::PixelSize& size)
{
    const std::size_t x = text.find('x');
    return x != std::string_view::npos && ParseDimension(text.substr(0, x), size.width) &&
           ParseDimension(text.substr(x + 1), size.height);
}

// The picture files after a run that drew, in the order BMP, PNG, SVG, PDF. Every file is tried; each failure is
// told on standard error. True when all were written.
bool SavePictureFiles(zorvanta::BatchHost& host, const zorvanta::Picture& picture, bool bmp, const std::string& png,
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

    const zorvanta::PictureFileWriters* writers = nullptr;
    std::string notLoaded;
    if (!png.empty() || !pdf.empty()) writers = zorvanta::LoadPictureFileWriters(notLoaded);
    // Without the module the file is not made, and the old one under its name stays as it was.
    auto noWriter = [&](const std::string& path) {
        std::error_code ignored;
        const std::filesystem::path full = std::filesystem::absolute(path, ignored);
        return "Cannot write file \"" + (full.empty() ? path : full.string()) +
               "\". The PNG and PDF writer cannot be loaded: " + notLoaded;
    };
    if (!png.empty()) tell(writers ? zorvanta::CallWriter(writers->savePng, *bitmap, png) : noWriter(png));
    if (!svg.empty()) tell(zorvanta::SaveSvg(picture, svg));
    if (!pdf.empty()) tell(writers ? zorvanta::CallWriter(writers->savePdf, picture, pdf) : noWriter(pdf));
    return saved;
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
    zorvanta::PixelSize size{512, 384};

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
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
            if (!ParseSize(argv[i], size)) return UsageError("bad size: " + std::string(argv[i]));
        } else {
            return UsageError("unknown argument: " + std::string(arg));
        }
    }

    zorvanta::BatchHost host(lText, nomera, size, std::cerr);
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
