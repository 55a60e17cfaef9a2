// The run: the L box, the commands that faulted as they were carried out, the drawing, and the summary.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "check/check_parts.h"
#include "check/token_reading.h"
#include "construction/commands.h"
#include "input/command_file.h"
#include "picture/picture.h"
#include "report/report_lines.h"
#include "report/user_messages.h"
#include "workspace/command_kind.h"
#include "workspace/workspace.h"

namespace zorvanta::check {
namespace {

// Why command 1 at k faulted, in words that name its points.
std::string ExplainCommand1(const Workspace& ws, std::int32_t k)
{
    // In this command i1 is the point being built and i2 the base point the walk starts from.
    const std::int32_t i1 = ws.i1[k], i2 = ws.i2[k];
    const SpacePoint& a = ws.point[i1];
    const SpacePoint& b = ws.point[i2];
    // Where the walk from the base point toward the point built divides by 0, as the command takes it.
    if (const std::optional<WalkZero> zero = Command1WalkZero(ws, k)) {
        const std::string step = std::to_string(zero->step);
        // A zero y at step 0 is the base point's own y, so the text names that point alone and
        // leaves the walk out.
        if (zero->y && zero->step == 0)
            return "point " + std::to_string(i2) +
                   " lies in the plane y = 0 (through the eye), and command 1 divides by its y";
        if (zero->y)
            return "the walk from point " + std::to_string(i2) + " (y = " + NumberText(b.y) + ") to point " +
                   std::to_string(i1) + " (y = " + NumberText(a.y) + ") reaches the plane y = 0 at step " + step +
                   " of " + std::to_string(ws.Nstep) + ", and command 1 divides by y there";
        // Here the zero is not in y. As r is a distance and cannot be negative, L must be 0 or
        // below: L = -5 cancels r = 5.
        return "L + r is 0 at step " + step + " of the walk from point " + std::to_string(i2) + " to point " +
               std::to_string(i1) + ": L = " + NumberText(ws.Ld) +
               " cancels r, the distance of the walk's position from the eye";
    }
    // Reached when no step of the walk divides by 0, which leaves values too large for a double as
    // the explanation.
    return "the coordinates of points " + std::to_string(i2) + " and " + std::to_string(i1) +
           " or the picture position of point " + std::to_string(i2) + " give a value beyond the range of a double";
}

std::string ExplainCommand2(const Workspace& ws, std::int32_t k)
{
    // The bases are tried in the order i2, i3, so when both lack a finite position the text names
    // i2. An infinity and a NaN both count as not finite.
    const std::int32_t i2 = ws.i2[k], i3 = ws.i3[k];
    for (const std::int32_t base : {i2, i3})
        if (!std::isfinite(ws.picture[base].P) || !std::isfinite(ws.picture[base].Q))
            return "point " + std::to_string(base) + " has no finite picture position";
    return "the coordinates or picture positions of points " + std::to_string(ws.i1[k]) + ", " + std::to_string(i2) +
           " and " + std::to_string(i3) + " give a value beyond the range of a double";
}

// The point that alone makes most of the picture's extent along one axis, if any.
void FarPoint(const Picture& picture, bool alongP, std::int32_t& number, double& share)
{
    // 0 tells the caller that no point stands out; share is then left as it was, so number must be
    // tested first.
    number = 0;
    // With two dots, leaving out either one shrinks the extent to 0, and a point would be called
    // far every time. Three are the fewest for which "the rest" has a meaning.
    if (picture.dots.size() < 3) return;
    std::vector<std::pair<double, std::int32_t>> v;
    v.reserve(picture.dots.size());
    for (const PictureDot& d : picture.dots) v.emplace_back(alongP ? d.P : d.Q, d.number);
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    const double full = hi->first - lo->first;
    // Written as a negation so that a NaN extent returns here too, along with an extent of 0,
    // which could not be divided by below.
    if (!(full > 0)) return;
    // Without the lowest, and without the highest.
    double secondLo = hi->first, secondHi = lo->first;
    // The ends are left out by their place in the list, not by value. If a second dot shares the
    // lowest position, secondLo equals it, withoutLo stays the full extent, and the lowest dot is
    // not blamed.
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it != lo) secondLo = std::min(secondLo, it->first);
        if (it != hi) secondHi = std::max(secondHi, it->first);
    }
    const double withoutLo = hi->first - secondLo;
    const double withoutHi = secondHi - lo->first;
    // A point stands out when the others take less than a tenth of the extent. For positions 0,
    // 100 and 104 the full extent is 104 and withoutLo is 4; 40 is below 104, so the point at 0 is
    // named with a share of about 0.038. The two tests cannot both hold, since the two reduced
    // extents together cover at least the full one.
    if (withoutLo * 10 < full) {
        number = lo->second;
        share = withoutLo / full;
    } else if (withoutHi * 10 < full) {
        number = hi->second;
        share = withoutHi / full;
    }
}

// " (L = 5)", said after what the run's L changes.
std::string WithL(const CheckContext& cx) { return " (L = " + std::to_string(cx.result.L) + ")"; }

// Command k stopped the run at parallel picture lines, or faulted in its arithmetic.
void CommandFault(const Workspace& ws, std::int32_t k, Position at, CheckContext& cx)
{
    const std::string which = "command " + std::to_string(ws.Cmd[k]) + " building point " + std::to_string(ws.i1[k]);
    if (cx.result.end == RunEnd::ParallelStop) {
        // D is worked out again from the workspace, so ws must still hold the values the command
        // stopped on. If no intersection comes back, D is given as 0.
        const auto found = Command2Intersection(ws, k, Evaluation::Checked);
        const double D = found ? std::fabs(found->D) : 0.0;
        std::string text = which + ": the picture lines through points " + std::to_string(ws.i2[k]) + " and " +
                           std::to_string(ws.i3[k]) + " are parallel (|D| = " + NumberText(D) + ", below " +
                           kParallelBoundText + ")" + WithL(cx);
        // Only the first of the three points found with y exactly 0 is added to the text.
        for (const std::int32_t base : {ws.i1[k], ws.i2[k], ws.i3[k]})
            if (ws.point[base].y == 0.0) {
                text += "; point " + std::to_string(base) + " lies in the plane y = 0";
                break;
            }
        // The error goes first, and the notes on the two report lines and the box follow it at the
        // same place.
        cx.out.Add(kCommandFileName, at, Severity::Error, text + ": the run stops and draws nothing");
        cx.out.ReportLine(kCommandFileName, at, ParallelLinesFirstLine(D));
        cx.out.ReportLine(kCommandFileName, at, ParallelLinesSecondLine());
        cx.out.Box(kCommandFileName, at, MessageCode::ProgramStopped);
    } else if (cx.result.end == RunEnd::ErrorBox) {
        // Whatever is not of the Walk kind is explained as command 2.
        const std::string why = IsKind(ws.Cmd[k], CommandKind::Walk) ? ExplainCommand1(ws, k) : ExplainCommand2(ws, k);
        cx.out.Add(kCommandFileName, at, Severity::Error,
                   which + " faults: " + why + WithL(cx) + "; the run ends with the error box " + Quoted(cx.errorBox));
    }
}

}  // namespace

void CheckRun(const RunLog& log, const std::vector<CommandRead>& commands, const Workspace& ws,
              const std::string& lText, CheckContext& cx)
{
    for (const HostEvent& h : log.events)
        if (h.stage == RunStage::L && h.kind == BoxKind::Error)
            cx.out.Add(kLTextName, {}, Severity::Error,
                       Quoted(lText) + " is not a whole number: the run ends with the error box " + Quoted(h.text));
    const RunEnd end = cx.result.end;
    // The upper bound on k keeps the lookup within the commands that were read. Place 0 of the
    // list holds no command, so k indexes commands and the workspace arrays alike.
    if (log.stage == RunStage::Command && end != RunEnd::Drew && log.k >= 2 &&
        log.k < static_cast<std::int32_t>(commands.size()))
        CommandFault(ws, log.k, commands[log.k].Cmd.at, cx);
    if (log.stage == RunStage::Drawing && end == RunEnd::ErrorBox) {
        const Position at = commands.size() > 1 ? commands[1].Cmd.at : Position{};
        const char* why = ws.Cmdn == 1 ? "only the first command builds a point, so the picture has no extent to fit"
                                       : "every built point lies at the same picture position along one axis, so "
                                         "the picture has no extent to fit";
        cx.out.Add(kCommandFileName, at, Severity::Error,
                   why + WithL(cx) + "; the run ends with the error box " + Quoted(cx.errorBox));
    }
}

void Summarise(const Picture& picture, const std::vector<CommandRead>& commands, const Workspace& ws,
               CheckContext& cx)
{
    CheckResult& result = cx.result;
    std::vector<std::uint8_t> drawn(kNpmax + 1, 0);
    // The range tests stand before the table lookup because the number is its index; && stops at
    // the first that fails.
    for (const PictureDot& d : picture.dots)
        if (d.drawn && d.number >= 1 && d.number <= kNpmax && !drawn[d.number]++) ++result.pointsDrawn;
    if (result.end == RunEnd::Drew && ws.Cmdn >= 1) {
        // Width and height are judged apart, so one point can get a note for each.
        for (const bool alongP : {true, false}) {
            std::int32_t number = 0;
            double share = 0.0;
            FarPoint(picture, alongP, number, share);
            if (number == 0) continue;
            Position at{};
            for (std::size_t k = 1; k < commands.size(); ++k)
                if (commands[k].i1.Whole() == number) {
                    at = commands[k].Cmd.at;
                    break;
                }
            char percent[16];
            // The share is below 0.1, so the longest text is "10.0%", well within the buffer. A
            // share of 0.038 gives "3.8%".
            std::snprintf(percent, sizeof percent, "%.1f%%", share * 100);
            cx.out.Add(kCommandFileName, at, Severity::Note,
                       std::string("the picture's ") + (alongP ? "width" : "height") + " comes from point " +
                           std::to_string(number) + ", far from the rest: the others take " + percent + " of it");
        }
    }
    // Given however the run ended. The points read and built are counted by the checks of the two
    // files, so those must come before this call.
    cx.out.Add(kCommandFileName, {}, Severity::Note,
               std::to_string(result.pointsRead) + " points read, " + std::to_string(result.commandsRead) +
                   " commands read, " + std::to_string(result.pointsBuilt) + " points built, " +
                   std::to_string(result.pointsDrawn) + " points drawn, L = " + std::to_string(result.L));
}

}  // namespace zorvanta::check
