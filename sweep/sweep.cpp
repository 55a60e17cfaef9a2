// The L sweep's runs.
#include "sweep/sweep.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "arithmetic/run_error.h"
#include "input/input_source.h"
#include "picture/drawing.h"
#include "report/meanings.h"
#include "report/report.h"
#include "run/headless_host.h"
#include "run/run.h"
#include "workspace/workspace.h"

namespace zorvanta {
namespace {

// Hands out the panels to the workers one at a time, in order.
template <typename Work>
void OnWorkers(std::size_t count, unsigned workers, Work work)
{
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t n = next++; n < count; n = next++) work(n);
    };
    const unsigned extra = std::min<std::size_t>(workers, count) > 1
                               ? static_cast<unsigned>(std::min<std::size_t>(workers, count)) - 1
                               : 0;
    std::vector<std::thread> threads;
    threads.reserve(extra);
    for (unsigned t = 0; t < extra; ++t) threads.emplace_back(worker);
    worker();
    for (std::thread& thread : threads) thread.join();
}

}  // namespace

std::vector<SweepPanel> RunSweep(const SweepOptions& options)
{
    const std::size_t count = options.values.size();
    std::vector<SweepPanel> panels(count);
    // The commands' results of each run that drew, kept for the common fit.
    std::vector<std::unique_ptr<Workspace>> built(options.sameScale ? count : 0);
    const unsigned workers = options.workers ? options.workers : std::max(1u, std::thread::hardware_concurrency());

    OnWorkers(count, workers, [&](std::size_t n) {
        SweepPanel& panel = panels[n];
        panel.L = options.values[n];
        // The edit box holds the panel's L, and every box is kept for the panel.
        RunRequest request;
        request.input = options.input;
        request.lText = std::to_string(panel.L);
        request.nomera = options.nomera;
        request.size = options.size;
        request.report = ReportTo::None;
        if (options.sameScale)
            request.commandsDone = [&](const Workspace& ws) { built[n] = std::make_unique<Workspace>(ws); };
        RunOutcome run = RunConstruction(request);
        panel.end = run.end;
        for (RunBox& box : run.boxes) {
            panel.boxes.push_back(std::move(box.text));
            panel.boxCodes.push_back(box.code);
        }
        // Packed as soon as the run ends: only the runs going on hold a whole bitmap.
        if (panel.end == RunEnd::Drew) {
            panel.picture = std::move(run.picture);
            if (run.bitmap) panel.bitmap.emplace(*run.bitmap);
        } else if (options.sameScale) {
            built[n].reset();
        }
    });
    if (!options.sameScale) return panels;

    // One box around every panel's points; a run that did not draw has none.
    std::optional<PictureBox> all;
    for (const auto& ws : built) {
        if (!ws || ws->Cmdn < 1) continue;
        const PictureBox box = BoxOfBuiltPoints(*ws);
        if (!all) {
            all = box;
            continue;
        }
        all->Pmin = std::min(all->Pmin, box.Pmin);
        all->Pmax = std::max(all->Pmax, box.Pmax);
        all->Qmin = std::min(all->Qmin, box.Qmin);
        all->Qmax = std::max(all->Qmax, box.Qmax);
    }
    if (!all) return panels;

    OnWorkers(count, workers, [&](std::size_t n) {
        if (!built[n]) return;
        HeadlessHost host(std::to_string(panels[n].L), options.nomera, options.size, {});
        Report noReport(host);  // never created: the lines go nowhere
        Picture picture;
        try {
            DrawPicture(*built[n], noReport, host, picture,
                        [&](Workspace& ws, std::int32_t W, std::int32_t H) { FitToBox(ws, W, H, *all); });
        } catch (const RunError&) {
            // A box of no extent (every panel one point) has no common scale: the panel keeps its own fit.
            return;
        }
        panels[n].picture = std::move(picture);
        const std::optional<Bitmap> bitmap = host.TakePicture();
        if (bitmap) panels[n].bitmap.emplace(*bitmap);
        else panels[n].bitmap.reset();
    });
    return panels;
}

std::string EndingBox(const SweepPanel& panel)
{
    if (panel.end == RunEnd::Drew || panel.boxes.empty()) return {};
    return panel.boxes.back();
}

std::string EndingMeaning(const SweepPanel& panel)
{
    const std::string box = EndingBox(panel);
    if (box.empty()) return {};
    if (panel.boxCodes.size() != panel.boxes.size()) return EnglishMeaning(box);
    const std::optional<MessageCode> code = panel.boxCodes.back();
    return code ? MessageMeaning(*code, box) : std::string();
}

}  // namespace zorvanta
