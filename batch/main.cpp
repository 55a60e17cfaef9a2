// zorvanta-batch: one run in the current directory, exactly as one press of "PUSK" on a freshly started window,
// without a window.
#include <charconv>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "batch/batch_host.h"
#include "construction/run.h"
#include "platform/bmp_file.h"
#include "zorvanta/version.h"

namespace {

constexpr const char* kUsage =
    "Usage: zorvanta-batch [-L TEXT] [--nomera] [--size WIDTHxHEIGHT] [--bmp]\n"
    "\n"
    "Carries out one run in the current directory: reads Axyz.txt and Cmd.txt, writes Otvet.txt.\n"
    "  -L TEXT               the text of the L edit box (default \"0\")\n"
    "  --nomera              draw the point numbers\n"
    "  --size WIDTHxHEIGHT   the picture control's size (default 512x384)\n"
    "  --bmp                 after a run that drew, save the picture as OtvetBMP.bmp\n"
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

int UsageError(const std::string& why)
{
    std::cerr << "zorvanta-batch: " << why << "\n\n" << kUsage;
    return kUsageError;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string lText = "0";
    bool nomera = false;
    bool bmp = false;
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
        } else if (arg == "--size") {
            if (++i == argc) return UsageError("--size needs WIDTHxHEIGHT");
            if (!ParseSize(argv[i], size)) return UsageError("bad size: " + std::string(argv[i]));
        } else {
            return UsageError("unknown argument: " + std::string(arg));
        }
    }

    zorvanta::BatchHost host(lText, nomera, size, std::cerr);
    switch (zorvanta::RunConstruction(host)) {
    case zorvanta::RunEnd::Drew:
        break;
    case zorvanta::RunEnd::ErrorBox:
        return kErrorBox;
    case zorvanta::RunEnd::ParallelStop:
        return kParallelStop;
    case zorvanta::RunEnd::FatalInput:
        return kFatalInput;
    }
    if (bmp && host.picture()) {
        if (const auto error = zorvanta::SaveBmp(*host.picture(), zorvanta::kPictureFileName)) {
            host.ShowError(zorvanta::ErrorBoxText(*error));
            return kErrorBox;
        }
    }
    return kDrew;
}
