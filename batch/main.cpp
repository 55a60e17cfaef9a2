// zorvanta-batch: one run in FOLDER or the current directory, exactly as one press of "PUSK" on a freshly started
// window, without a window.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "batch/batch_host.h"
#include "batch/check_mode.h"
#include "batch/options.h"
#include "batch/picture_files_loader.h"
#include "batch/sweep_command.h"
#include "picture/bmp_file.h"
#include "picture/picture.h"
#include "picture/plain_picture.h"
#include "picture/safe_file.h"
#include "picture/svg_file.h"
#include "run/run.h"
#include "zorvanta/version.h"

namespace {

// The exit statuses of a plain run; a usage error is 2 (TellUsageError).
enum ExitStatus { kDrew = 0, kErrorBox = 1, kParallelStop = 3, kFatalInput = 4 };

// The picture files after a run that drew: BMP and SVG first, then PNG and PDF, whose module is loaded only then,
// so that a module that cannot be loaded costs neither of the others. Every file is tried; each failure is told
// on standard error. True when all were written.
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

// One run in the current directory (the runner has entered FOLDER) and its picture files.
int PlainRun(const zorvanta::BatchOptions& options)
{
    zorvanta::BatchHost host(options.lText, options.nomera, options.size, std::cerr);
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
    auto one = [&](const char* option) {
        const auto paths = options.TargetsOf(option);
        return paths.empty() ? std::string() : paths.front();
    };
    if (!SavePictureFiles(host, picture, options.bmp, one("--png"), one("--svg"), one("--pdf"))) return kErrorBox;
    return kDrew;
}

}  // namespace

int main(int argc, char** argv)
{
    const auto parsed = zorvanta::ParseBatchOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* error = std::get_if<zorvanta::UsageError>(&parsed)) return zorvanta::TellUsageError(*error);
    const auto& options = std::get<zorvanta::BatchOptions>(parsed);
    if (options.help) {
        std::cout << zorvanta::UsageText(options.mode);
        return kDrew;
    }
    if (options.version) {
        std::cout << "zorvanta-batch " << zorvanta::kVersion << '\n';
        return kDrew;
    }
    if (const auto error = zorvanta::EnterFolder(options)) return zorvanta::TellUsageError(*error);
    switch (options.mode) {
    case zorvanta::BatchMode::Check:
        return zorvanta::RunCheckMode(options);
    case zorvanta::BatchMode::Sweep:
        return zorvanta::SweepMain(options);
    case zorvanta::BatchMode::Run:
        break;
    }
    return PlainRun(options);
}
