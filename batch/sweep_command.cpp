// The L sweep's command line.
#include "batch/sweep_command.h"

#include <cctype>
#include <filesystem>
#include <iostream>
#include <string>

#include "batch/picture_files_loader.h"
#include "explain/nothing_drawn.h"
#include "picture/safe_file.h"
#include "picture_files/module.h"
#include "run/host.h"
#include "sweep/plain_sheet.h"
#include "sweep/sheet.h"
#include "sweep/svg_sheet.h"
#include "sweep/sweep.h"
#include "text/file_name_text.h"

namespace zorvanta {
namespace {

// What the checker says of each run that ended with a box: why, by the one rule (explain/nothing_drawn.h), with
// its place.
void Explain(std::vector<SweepPanel>& panels, PixelSize size, const InputSource& input)
{
    for (SweepPanel& panel : panels)
        if (panel.end != RunEnd::Drew)
            panel.explanation = NothingDrawnLine(CheckedDiagnostics(input, std::to_string(panel.L), size));
}

}  // namespace

int SweepMain(const BatchOptions& options, const InputSource& input)
{
    SweepOptions sweep;
    sweep.values = options.values;
    sweep.nomera = options.nomera;
    sweep.size = options.size;
    sweep.sameScale = options.sameScale;
    sweep.input = &input;
    std::vector<SweepPanel> panels = RunSweep(sweep);
    Explain(panels, options.size, input);
    const Sheet sheet =
        LayOutSheet(panels, options.size, options.columns ? options.columns : DefaultColumns(panels.size()));

    bool written = true;
    auto tell = [&](const std::optional<std::string>& error) {
        if (!error) return;
        std::cerr << TerminalText(ErrorBoxText(*error)) << '\n';
        written = false;
    };
    const SweepSheetWriters* writers = nullptr;
    std::string notLoaded;
    // The options have checked each name's ending: ".svg", ".pdf" or ".png" for a sheet, ".gif" for an animation.
    auto kind = [](const PictureTarget& target) {
        if (target.option == "--animation") return std::string("gif");
        std::string extension = std::filesystem::path(target.path).extension().string();
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return extension.substr(1);
    };
    for (const PictureTarget& target : options.targets)
        if (!writers && notLoaded.empty() && kind(target) != "svg") writers = LoadSweepSheetWriters(notLoaded);
    const PlainSheetOf plain(sheet);
    auto call = [&](int (*save)(const PlainSheet*, const char*, char*, std::size_t), const std::string& path) {
        if (!writers)
            return std::optional<std::string>(
                CannotWriteText(path, "The PNG, PDF and GIF writer cannot be loaded: " + notLoaded));
        return CallWriter(save, plain.get(), path);
    };
    // Each file in the order given; a failed one does not keep the others from being written.
    for (const PictureTarget& target : options.targets) {
        const std::string extension = kind(target);
        if (extension == "svg") tell(SaveSvgSheet(sheet, target.path));
        else if (extension == "png") tell(call(writers ? writers->savePng : nullptr, target.path));
        else if (extension == "pdf") tell(call(writers ? writers->savePdf : nullptr, target.path));
        else tell(call(writers ? writers->saveGif : nullptr, target.path));
    }
    return written ? kSweepWritten : kSweepFileNotWritten;
}

}  // namespace zorvanta
