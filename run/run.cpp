// The run driver.
#include "run/run.h"

#include <memory>

#include "construction/commands.h"
#include "construction/workspace.h"
#include "input/command_file.h"
#include "input/point_file.h"
#include "output/drawing.h"
#include "output/picture.h"
#include "output/report.h"
#include "output/report_lines.h"
#include "platform/host.h"
#include "platform/run_error.h"
#include "platform/whole_number.h"

namespace zorvanta {

thread_local std::int32_t L = 0;

RunEnd RunConstruction(Host& host)
{
    Picture picture;
    return RunConstruction(host, picture);
}

RunEnd RunConstruction(Host& host, Picture& picture) { return RunConstruction(host, picture, RunOptions{}); }

RunEnd RunConstruction(Host& host, Picture& picture, const RunOptions& options)
{
    // The tables are large; the workspace lives on the heap for the length of the run.
    auto ws = std::make_unique<Workspace>();
    Report report(host);
    try {
        ws->Npmax = kNpmax;
        ws->Cmdnmax = kCmdnmax;
        ws->Nstep = kNstep;
        if (options.writeReport) report.Create();

        if (ReadPoints(*ws, report, host) == ReadEnd::FatalStop) return RunEnd::FatalInput;
        if (ReadCommands(*ws, report, host) == ReadEnd::FatalStop) return RunEnd::FatalInput;

        const std::string text = host.LText();
        const auto value = TextToInteger(text);
        if (!value) throw RunError(NotAnIntegerMessage(text));
        L = *value;
        ws->Ld = static_cast<double>(L);
        report.WriteLine(LLine(L));

        if (ws->Cmdn >= 1) ws->picture[ws->i1[1]] = PicturePoint{0.0, 0.0};
        for (std::int32_t k = 2; k <= ws->Cmdn; ++k) {
            if (ws->Cmd[k] == 1) {
                CarryOutCommand1(*ws, k);
            } else if (ws->Cmd[k] == 2 && CarryOutCommand2(*ws, k, report, host)) {
                report.Close();
                return RunEnd::ParallelStop;
            }
        }

        if (options.commandsDone) options.commandsDone(*ws);
        DrawPicture(*ws, report, host, picture);
        report.Close();
        return RunEnd::Drew;
    } catch (const RunError& error) {
        report.Close();
        host.ShowError(ErrorBoxText(error.what()));
        return RunEnd::ErrorBox;
    }
}

}  // namespace zorvanta
