// The files of --compare and --steps.
#include "batch/compare_command.h"

#include <cctype>
#include <filesystem>
#include <optional>
#include <variant>
#include <vector>

#include "batch/picture_files_loader.h"
#include "compare/compare.h"
#include "compare/overlay_module.h"
#include "compare/steps.h"
#include "picture/bmp_file.h"
#include "picture/plain_picture.h"
#include "picture/safe_file.h"
#include "picture_files/module.h"
#include "run/host.h"
#include "sweep/plain_sheet.h"
#include "sweep/sheet.h"
#include "text/file_name_text.h"

namespace zorvanta {
namespace {

// Writes the extra files asked for after a run: the overlays and moves of a comparison with a
// second L, and the sheet of growth steps. SaveComparedFiles saves the plain bitmap, makes the
// second run, compares the two and passes the result to each requested writer. SaveStepFiles
// chooses the steps, checks their number and the sheet's size, then builds one sheet for all its
// paths. Both send every write result through a Teller, so a failed file is reported and the
// remaining ones are still tried.
std::string FullPath(const std::string& path)
{
    // "-" stays as it is; made absolute, it would name a file in the current directory.
    if (path == "-") return path;
    std::error_code ignored;
    // This overload reports failure through the error code and an empty path instead of throwing;
    // the path as given is then used.
    const std::filesystem::path full = std::filesystem::absolute(path, ignored);
    return full.empty() ? path : full.string();
}

std::string LowerExtension(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    // The cast matters because tolower is undefined for negative char values, which bytes above
    // 127 can be.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// Gives the option's first target, or an empty string when it has none; callers take empty to mean
// that the file was not asked for.
std::string One(const BatchOptions& options, const char* option)
{
    const auto paths = options.TargetsOf(option);
    return paths.empty() ? std::string() : paths.front();
}

// Tells a failure on `messages` and marks the files as not all written.
struct Teller {
    std::ostream& messages;
    bool saved = true;

    // An empty optional means the write succeeded. The flag only ever goes from true to false, so
    // a later success cannot hide an earlier failure.
    void operator()(const std::optional<std::string>& error)
    {
        if (!error) return;
        messages << ErrorBoxText(*error) << '\n' << std::flush;
        saved = false;
    }
};

}  // namespace

bool SaveComparedFiles(std::ostream& messages, const BatchOptions& options, const RunRequest& request,
                       const RunOutcome& run, const std::string& bmp)
{
    Teller tell{messages};
    // Without a bitmap there is nothing to save, and that counts as success; the second run is not
    // made either.
    if (!run.bitmap) return true;
    // OtvetBMP.bmp is the picture's alone, as without --compare.
    if (!bmp.empty()) tell(SaveBmp(*run.bitmap, bmp));

    // The caller must have set compareText, as it is read here without a test.
    const std::string second = *options.compareText;
    const std::string which = "the run at the second L (" + EscapedText(second) + "): ";
    const RunOutcome other = RunAtSecondL(request, second, [&](const RunBox& box) {
        messages << "zorvanta-batch: " << which << box.text << '\n' << std::flush;
    });
    // The second run writes no report to look in: the checker tells why it did not draw.
    if (other.end != RunEnd::Drew)
        messages << "zorvanta-batch: note: the run at the second L writes no Otvet.txt; zorvanta-batch --check -L "
                 << QuotedFileName(second) << " explains its end line by line\n"
                 << std::flush;
    const auto compared = Compare(run, other, options.size);
    const std::string svg = One(options, "--svg"), png = One(options, "--png"), pdf = One(options, "--pdf");
    const std::string moves = One(options, "--moves");
    // Compare gives either a Comparison or the reason there is none. Each requested path gets its
    // own message with that reason, so the result is false if at least one was requested.
    if (const auto* why = std::get_if<std::string>(&compared)) {
        // No ghost to draw: no overlay file is made, and the old ones stay as they were.
        for (const std::string& path : {svg, png, pdf, moves})
            if (!path.empty()) tell(CannotWriteText(FullPath(path), "No comparison: " + *why));
        return tell.saved;
    }
    const Comparison& comparison = std::get<Comparison>(compared);
    if (!svg.empty()) tell(SaveOverlaySvg(run.picture, comparison, options.arrows, svg));
    if (!moves.empty()) tell(SaveMovesCsv(comparison, moves));
    if (!png.empty()) {
        std::string notLoaded;
        const PictureFileWriters* writers = LoadPictureFileWriters(notLoaded);
        const Bitmap overlay = OverlayBitmap(*run.bitmap, run.picture, comparison, options.arrows);
        tell(CallWriter(writers->savePng, PlainPixelsOf(overlay), png));
    }
    if (!pdf.empty()) {
        std::string notLoaded;
        // The writer is loaded only when a PDF was asked for, and a failed load costs only that
        // file.
        const OverlayFileWriters* writers = LoadOverlayFileWriters(notLoaded);
        if (!writers) {
            tell(CannotWriteText(FullPath(pdf), "The PDF writer cannot be loaded: " + notLoaded));
        } else {
            const PlainOverlayOf plain(run.picture, comparison, options.arrows);
            const PlainOverlay data = plain.get();
            tell(CallWriter(writers->savePdf, data, pdf));
        }
    }
    return tell.saved;
}

bool SaveStepFiles(std::ostream& messages, const BatchOptions& options, const RunOutcome& run)
{
    Teller tell{messages};
    const std::vector<std::string> paths = options.TargetsOf("--steps");
    if (paths.empty() || !run.bitmap) return true;
    const std::vector<std::int32_t> steps =
        StepsOf(static_cast<std::int32_t>(run.picture.dots.size()), options.stepsEvery);
    // Refuses the whole request: every path is told the same reason, and no file is written.
    auto refuse = [&](const std::string& why) {
        for (const std::string& path : paths) tell(CannotWriteText(FullPath(path), why));
        return false;
    };
    if (steps.empty()) return refuse("The run built no point: there is no step to show");
    // The suggested interval is the last step divided by the limit, rounded up. With a limit of
    // 100 and a last step of 250, (250 + 99) / 100 gives 3.
    if (steps.size() > kMaxSteps)
        return refuse("The growth would show " + std::to_string(steps.size()) + " pictures, more than the " +
                      std::to_string(kMaxSteps) + " it may have: give --steps-every " +
                      std::to_string((steps.back() + static_cast<std::int32_t>(kMaxSteps) - 1) /
                                     static_cast<std::int32_t>(kMaxSteps)) +
                      " or more");
    const PixelSize size{run.picture.width, run.picture.height};
    const int columns = DefaultColumns(steps.size());
    // The sheet's extent is worked out before StepSheet is called, so an oversized one is refused
    // before it is built.
    const SheetExtent extent = SheetSizeOf(steps.size(), size, columns);
    if (extent.width * extent.height > kMaxSheetPixels)
        return refuse("The " + std::to_string(steps.size()) + " steps would make a sheet of " +
                      std::to_string(extent.width) + " x " + std::to_string(extent.height) + " pixels, more than the " +
                      std::to_string(kMaxSheetPixels) + " (" + kMaxSheetMemoryText +
                      " of memory) it may have: give --steps-every N or a smaller --size");
    std::vector<SweepPanel> panels;
    const Sheet sheet = StepSheet(run.picture, steps, options.stepsHide, columns, panels);
    for (const std::string& path : paths) {
        // The extension alone picks the format, in either case of letters; a path with another
        // extension or none gets a GIF.
        if (LowerExtension(path) == ".svg") {
            tell(SaveStepsSvg(sheet, run.picture, options.stepsHide, path));
            continue;
        }
        std::string notLoaded;
        const SweepSheetWriters* writers = LoadSweepSheetWriters(notLoaded);
        if (!writers) {
            tell(CannotWriteText(FullPath(path), "The GIF writer cannot be loaded: " + notLoaded));
            // Going on to the next path lets an SVG later in the list be written even though the
            // GIF writer is not there.
            continue;
        }
        const PlainSheetOf plain(sheet);
        tell(CallWriter(writers->saveGif, plain.get(), path));
    }
    return tell.saved;
}

}  // namespace zorvanta
