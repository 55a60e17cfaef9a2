// The run driver.
#include "run/run.h"

#include <memory>
#include <utility>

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
#include "run/run_details.h"

namespace zorvanta {

std::int32_t L = 0;

namespace {
RunEnd RunKeeping(Host& host, Picture& picture, RunDetails* details);
}  // namespace

RunEnd RunConstruction(Host& host)
{
    Picture picture;
    return RunConstruction(host, picture);
}

RunEnd RunConstruction(Host& host, Picture& picture)
{
    return RunKeeping(host, picture, nullptr);
}

RunEnd RunConstruction(Host& host, Picture& picture, RunDetails& details)
{
    return RunKeeping(host, picture, &details);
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

RunEnd RunKeeping(Host& host, Picture& picture, RunDetails* details)
{
    // The tables are large; the workspace lives on the heap for the length of the run.
    auto ws = std::make_unique<Workspace>();
    Report report(host);
    try {
        ws->Npmax = kNpmax;
        ws->Cmdnmax = kCmdnmax;
        ws->Nstep = kNstep;
        report.Create();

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

        RunDetails kept;
        if (details) KeepDetails(*ws, kept);
        DrawPicture(*ws, report, host, picture);
        if (details) *details = std::move(kept);
        report.Close();
        return RunEnd::Drew;
    } catch (const RunError& error) {
        report.Close();
        host.ShowError(ErrorBoxText(error.what()));
        return RunEnd::ErrorBox;
    }
}

}  // namespace

}  // namespace zorvanta
