// The run driver.
#include "run/run.h"

#include <memory>
#include <utility>

#include "arithmetic/run_error.h"
#include "arithmetic/whole_number.h"
#include "construction/commands.h"
#include "input/command_file.h"
#include "input/input_source.h"
#include "input/point_file.h"
#include "picture/drawing.h"
#include "picture/picture.h"
#include "report/report.h"
#include "report/report_lines.h"
#include "run/host.h"
#include "run/run_details.h"
#include "workspace/workspace.h"

namespace zorvanta {

RunEnd RunConstruction(Host& host)
{
    Picture picture;
    return RunConstruction(host, picture);
}

RunEnd RunConstruction(Host& host, Picture& picture)
{
    RunState state;
    return RunConstruction(host, picture, state);
}

RunEnd RunConstruction(Host& host, Picture& picture, RunState& state)
{
    return RunConstruction(host, picture, state, RunOptions{});
}

namespace {

// The built points as the commands left them, before the drawing fits them to the picture.
void KeepDetails(const Workspace& ws, RunDetails& details)
{
    details.points.clear();
    details.points.reserve(static_cast<std::size_t>(ws.Cmdn));
    for (std::int32_t c = 1; c <= ws.Cmdn; ++c) {
        const std::int32_t k = ws.i1[c];
        const SpacePoint& s = ws.point[k];
        const bool first = c == 1;
        details.points.push_back(BuiltPoint{k, s.x, s.y, s.z, ws.picture[k].P, ws.picture[k].Q, c, ws.Cmd[c],
                                            first ? 0 : ws.i2[c], first || ws.Cmd[c] != 2 ? 0 : ws.i3[c]});
    }
}

}  // namespace

RunEnd RunConstruction(Host& host, Picture& picture, RunState& state, RunDetails& details)
{
    return RunConstruction(host, CurrentFolder(), picture, state, details);
}

RunEnd RunConstruction(Host& host, const InputSource& input, Picture& picture, RunState& state, RunDetails& details)
{
    RunOptions options;
    options.details = &details;
    return RunConstruction(host, input, picture, state, options);
}

void StopAtParallelLines(const ParallelLines& parallel, Report& report, Host& host)
{
    report.WriteLine(ParallelLinesFirstLine(parallel.absD));
    report.WriteLine(ParallelLinesSecondLine());
    report.WriteLine(ParallelLinesThirdLine(parallel.i1, parallel.i2, parallel.i3));
    host.ShowMessage(kProgramStoppedMessage);
}

RunEnd RunConstruction(Host& host, Picture& picture, RunState& state, const RunOptions& options)
{
    return RunConstruction(host, CurrentFolder(), picture, state, options);
}

RunEnd RunConstruction(Host& host, const InputSource& input, Picture& picture, RunState& state,
                       const RunOptions& options)
{
    // The tables are large; the workspace lives on the heap for the length of the run, unless the caller keeps
    // it. Its capacities are those of a fresh workspace.
    std::unique_ptr<Workspace> own;
    if (!options.workspace) own = std::make_unique<Workspace>();
    Workspace* const ws = options.workspace ? options.workspace : own.get();
    const auto stage = [&](RunStage s, std::int32_t k = 0) {
        if (options.stage) options.stage(s, k);
    };
    Report report(host);
    struct KeptReport {
        const Report& report;
        std::string* bytes;
        ~KeptReport()
        {
            if (bytes) *bytes = report.InMemory();
        }
    };
    // A run whose input has no folder keeps the report that it would write there in memory.
    const ReportTo reportTo =
        options.report == ReportTo::File && input.Folder() == kNoFolder ? ReportTo::Memory : options.report;
    KeptReport kept{report, reportTo == ReportTo::Memory ? options.reportBytes : nullptr};
    try {
        if (reportTo == ReportTo::File) report.Create(input.Folder(), kReportFileName);
        if (reportTo == ReportTo::Memory) report.CreateInMemory(options.reportBytes != nullptr);

        stage(RunStage::Points);
        if (ReadPoints(input, *ws, report, host) == ReadEnd::FatalStop) return RunEnd::FatalInput;
        stage(RunStage::Commands);
        if (ReadCommands(input, *ws, report, host) == ReadEnd::FatalStop) return RunEnd::FatalInput;

        stage(RunStage::L);
        const std::string text = host.LText();
        const auto value = TextToInteger(text);
        if (!value) throw RunError(NotAnIntegerMessage(text));
        state.L = *value;
        ws->Ld = static_cast<double>(state.L);
        report.WriteLine(LLine(state.L));

        if (ws->Cmdn >= 1) ws->picture[ws->i1[1]] = PicturePoint{0.0, 0.0};
        for (std::int32_t k = 2; k <= ws->Cmdn; ++k) {
            stage(RunStage::Command, k);
            if (ws->Cmd[k] == 1) {
                CarryOutCommand1(*ws, k);
            } else if (ws->Cmd[k] == 2) {
                if (const auto parallel = CarryOutCommand2(*ws, k)) {
                    StopAtParallelLines(*parallel, report, host);
                    report.Close();
                    return RunEnd::ParallelStop;
                }
            }
        }

        if (options.commandsDone) options.commandsDone(*ws);
        RunDetails details;
        if (options.details) KeepDetails(*ws, details);
        stage(RunStage::Drawing);
        DrawPicture(*ws, report, host, picture);
        report.Close();
        if (options.details) *options.details = std::move(details);
        return RunEnd::Drew;
    } catch (const RunError& error) {
        report.Close();
        host.ShowError(ErrorBoxText(error.what()));
        return RunEnd::ErrorBox;
    }
}

}  // namespace zorvanta
