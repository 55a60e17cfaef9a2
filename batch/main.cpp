// zorvanta-batch: one run in FOLDER or the current directory, exactly as one press of "PUSK" on a freshly started
// window, without a window.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "batch/check_mode.h"
#include "batch/compare_command.h"
#include "batch/message_lines.h"
#include "batch/options.h"
#include "batch/picture_files_loader.h"
#include "batch/sweep_command.h"
#include "picture/bmp_file.h"
#include "picture/picture.h"
#include "picture/picture_kinds.h"
#include "picture/plain_picture.h"
#include "picture/safe_file.h"
#include "run/host.h"
#include "run/run.h"
#include "run/run_end.h"
#include "zorvanta/version.h"

namespace {

// The picture files after a run that drew: OtvetBMP.bmp first, then the kinds the core writes, then those of the
// PNG and PDF module, which is loaded only then, so that a module that cannot be loaded costs none of the others;
// each kind in the table's order. Every file is tried; each failure is told on standard error. True when all were
// written.
bool SavePictureFiles(std::ostream& messages, const zorvanta::RunOutcome& run, const std::string& bmp,
                      const zorvanta::BatchOptions& options)
{
    bool saved = true;
    auto tell = [&](const std::optional<std::string>& error) {
        if (!error) return;
        messages << zorvanta::ErrorBoxText(*error) << '\n' << std::flush;
        saved = false;
    };
    // The bitmap is there where a BMP or PNG file is asked for (PlainRun keeps it only then).
    const zorvanta::Bitmap* bitmap = run.bitmap ? &*run.bitmap : nullptr;
    const zorvanta::Picture& picture = run.picture;
    if (!bmp.empty() && bitmap) tell(zorvanta::SaveBmp(*bitmap, bmp));
    auto targets = [&](const zorvanta::PictureKindRow& row) {
        return row.option && (bitmap || !row.pixels) ? options.TargetsOf(row.option) : std::vector<std::string>();
    };
    bool moduleNeeded = false;
    for (const zorvanta::PictureKindRow& row : zorvanta::kPictureKinds) {
        const std::vector<std::string> paths = targets(row);
        if (row.needs != zorvanta::PictureNeeds::Nothing) {
            moduleNeeded = moduleNeeded || !paths.empty();
            continue;
        }
        for (const std::string& path : paths) tell(zorvanta::SaveCorePictureFile(row.kind, bitmap, picture, path));
    }
    if (!moduleNeeded) return saved;

    std::string notLoaded;
    const zorvanta::PictureFileWriters* writers = zorvanta::LoadPictureFileWriters(notLoaded);
    // Without the module the file is not made, and the old one under its name stays as it was.
    auto noWriter = [&](const std::string& path) {
        std::error_code ignored;
        const std::filesystem::path full = std::filesystem::absolute(path, ignored);
        return zorvanta::CannotWriteText(full.empty() ? path : full.string(),
                                         "The PNG and PDF writer cannot be loaded: " + notLoaded);
    };
    const zorvanta::PlainPictureOf plain(picture);
    auto save = [&](zorvanta::PictureFileKind kind, const std::string& path) -> std::optional<std::string> {
        if (!writers) return noWriter(path);
        if (kind == zorvanta::PictureFileKind::Png)
            return zorvanta::CallWriter(writers->savePng, zorvanta::PlainPixelsOf(*bitmap), path);
        return zorvanta::CallWriter(writers->savePdf, plain.get(), path);
    };
    for (const zorvanta::PictureKindRow& row : zorvanta::kPictureKinds)
        if (row.needs != zorvanta::PictureNeeds::Nothing)
            for (const std::string& path : targets(row)) tell(save(row.kind, path));
    return saved;
}

// Whether a picture file the options name is made of the bitmap's pixels (by the table of kinds).
bool AsksForPixels(const zorvanta::BatchOptions& options)
{
    for (const zorvanta::PictureKindRow& row : zorvanta::kPictureKinds)
        if (row.pixels && row.option && !options.TargetsOf(row.option).empty()) return true;
    return false;
}

// One run on FOLDER's files, its report and "OtvetBMP.bmp" written there, and its picture files.
int PlainRun(const zorvanta::BatchOptions& options, const zorvanta::FolderInput& input)
{
    zorvanta::MessageLines lines(std::cerr);
    std::ostream messages(&lines);
    zorvanta::RunRequest request;
    request.input = &input;
    request.lText = options.lText;
    request.nomera = options.nomera;
    request.size = options.size;
    // The pixels are drawn only for the files made of them (a comparison's and the steps' files take them too).
    request.keep.bitmap = options.bmp || AsksForPixels(options) || options.compareText.has_value() ||
                          !options.TargetsOf("--steps").empty();
    // Each box on standard error as the run shows it.
    request.boxShown = [&](const zorvanta::RunBox& box) { messages << box.text << '\n' << std::flush; };
    // A comparison places the second run by this run's points as the commands left them.
    request.keep.points = options.compareText.has_value();
    const zorvanta::RunOutcome run = zorvanta::RunConstruction(request);
    if (run.end != zorvanta::RunEnd::Drew) return zorvanta::RunExitStatus(run.end);
    // Nothing on the picture: say why, as the window's Problems view would.
    if (!run.DrewAPoint()) messages << zorvanta::NothingDrawnNote(options, input) << '\n' << std::flush;
    const std::string bmp = options.bmp ? input.Path() + "/" + zorvanta::kPictureFileName : std::string();
    const bool saved = options.compareText ? zorvanta::SaveComparedFiles(messages, options, request, run, bmp)
                                           : SavePictureFiles(messages, run, bmp, options);
    const bool stepsSaved = zorvanta::SaveStepFiles(messages, options, run);
    if (!saved || !stepsSaved) return zorvanta::RunExitStatus(zorvanta::RunEnd::ErrorBox);
    return zorvanta::RunExitStatus(zorvanta::RunEnd::Drew);
}

}  // namespace

int main(int argc, char** argv)
{
    // A write past the file size limit fails with EFBIG, and the save fails whole as on a full disk, instead of the
    // signal ending the runner with its temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    const auto parsed = zorvanta::ParseBatchOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* error = std::get_if<zorvanta::UsageError>(&parsed)) return zorvanta::TellUsageError(*error);
    const auto& options = std::get<zorvanta::BatchOptions>(parsed);
    if (options.help) {
        std::cout << zorvanta::UsageText(options.mode);
        return 0;
    }
    if (options.version) {
        std::cout << "zorvanta-batch " << zorvanta::kVersion << '\n';
        return 0;
    }
    auto held = zorvanta::HoldFolder(options);
    if (const auto* error = std::get_if<zorvanta::UsageError>(&held)) return zorvanta::TellUsageError(*error);
    const auto& input = std::get<zorvanta::FolderInput>(held);
    switch (options.mode) {
    case zorvanta::BatchMode::Check:
        return zorvanta::RunCheckMode(options, input);
    case zorvanta::BatchMode::Sweep:
        return zorvanta::SweepMain(options, input);
    case zorvanta::BatchMode::Run:
        break;
    }
    return PlainRun(options, input);
}
