// The run driver.
#include "run/run.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "arithmetic/run_error.h"
#include "arithmetic/whole_number.h"
#include "construction/commands.h"
#include "input/command_file.h"
#include "input/input_source.h"
#include "input/point_file.h"
#include "input/record_notes.h"
#include "picture/drawing.h"
#include "report/meanings.h"
#include "report/report.h"
#include "report/report_lines.h"
#include "run/headless_host.h"
#include "workspace/command_kind.h"
#include "workspace/workspace.h"

namespace zorvanta {
namespace {

// The host the run talks to: the request's or one without a window; it puts every box into the outcome, with
// the stage it came in, before the host shows it.
class OutcomeHost : public Host {
public:
    OutcomeHost(Host& host, RunOutcome& out, const std::function<void(const RunBox&)>& shown)
        : host_(host), out_(out), shown_(shown) {}

    std::string LText() override { return host_.LText(); }
    bool NomeraTicked() override { return host_.NomeraTicked(); }
    PixelSize PictureControlSize() override { return host_.PictureControlSize(); }
    Bitmap& PictureCanvas() override { return host_.PictureCanvas(); }
    PixelSize ScreenSize() override { return host_.ScreenSize(); }
    bool WantsPixels() override { return host_.WantsPixels(); }
    void ShowCodedMessage(MessageCode code, const std::string& text) override
    {
        Keep(BoxKind::Message, code, text);
        host_.ShowCodedMessage(code, text);
    }
    // A box given by its text alone: its code is the message whose text it is.
    void ShowMessage(const std::string& text) override
    {
        const std::optional<MessageCode> code = MessageCodeOf(text);
        if (code) return ShowCodedMessage(*code, text);
        Keep(BoxKind::Message, std::nullopt, text);
        host_.ShowMessage(text);
    }
    void ShowError(const std::string& text) override
    {
        Keep(BoxKind::Error, std::nullopt, text);
        host_.ShowError(text);
    }

    RunStage stage = RunStage::Points;
    std::int32_t k = 0;

private:
    void Keep(BoxKind kind, std::optional<MessageCode> code, const std::string& text)
    {
        out_.boxes.push_back(RunBox{kind, text, code ? MessageMeaning(*code, text) : std::string(), stage, k, code});
        if (shown_) shown_(out_.boxes.back());
    }

    Host& host_;
    RunOutcome& out_;
    const std::function<void(const RunBox&)>& shown_;
};

// The built points as the commands left them, before the drawing fits them to the picture.
void KeepDetails(const Workspace& ws, const RecordNotes& notes, RunDetails& details)
{
    details.points.clear();
    details.points.reserve(static_cast<std::size_t>(ws.Cmdn));
    for (std::int32_t c = 1; c <= ws.Cmdn; ++c) {
        const std::int32_t k = ws.i1[c];
        const SpacePoint& s = ws.point[k];
        const bool first = c == 1;
        BuiltPoint& b = details.points.emplace_back();
        b.number = k;
        b.x = s.x;
        b.y = s.y;
        b.z = s.z;
        b.P = ws.picture[k].P;
        b.Q = ws.picture[k].Q;
        b.command = c;
        b.kind = ws.Cmd[c];
        b.base1 = first ? 0 : ws.i2[c];
        b.base2 = first || !TakesSecondBase(ws.Cmd[c]) ? 0 : ws.i3[c];
        b.label = notes.labels[static_cast<std::size_t>(k)];
        b.line = notes.commandLines[static_cast<std::size_t>(c)];
    }
}

// Each built point's pixel, from the dot its command gave the picture.
void KeepPixels(const Picture& picture, RunDetails& details)
{
    const std::size_t n = std::min(picture.dots.size(), details.points.size());
    for (std::size_t i = 0; i < n; ++i) {
        details.points[i].X = picture.dots[i].X;
        details.points[i].Y = picture.dots[i].Y;
        details.points[i].drawn = picture.dots[i].drawn;
    }
}

// The commands after the first; the parallel-lines stop when command 2 meets them.
bool CarryOutCommands(Workspace& ws, Report& report, OutcomeHost& host, const RunRequest& request)
{
    if (ws.Cmdn >= 1) ws.picture[ws.i1[1]] = PicturePoint{0.0, 0.0};
    for (std::int32_t k = 2; k <= ws.Cmdn; ++k) {
        host.stage = RunStage::Command;
        host.k = k;
        if (request.stage) request.stage(RunStage::Command, k);
        // The reader enters only commands of a kind into the table.
        switch (static_cast<CommandKind>(ws.Cmd[k])) {
        case CommandKind::Walk:
            CarryOutCommand1(ws, k);
            break;
        case CommandKind::Meet:
            if (const auto parallel = CarryOutCommand2(ws, k)) {
                StopAtParallelLines(*parallel, report, host);
                return false;
            }
            break;
        }
    }
    host.k = 0;
    return true;
}

// The run itself, from the files to the drawing, on `input` with `host`; the report in `report`, already made.
RunEnd CarryOut(const InputSource& input, OutcomeHost& host, Report& report, const RunRequest& request,
                Workspace& ws, RunOutcome& out)
{
    const auto stage = [&](RunStage s) {
        host.stage = s;
        if (request.stage) request.stage(s, 0);
    };
    RecordNotes notes;
    RecordNotes* const keepNotes = request.keep.points ? &notes : nullptr;
    stage(RunStage::Points);
    if (ReadPoints(input, ws, report, host, keepNotes) == ReadEnd::FatalStop) return RunEnd::FatalInput;
    stage(RunStage::Commands);
    if (ReadCommands(input, ws, report, host, keepNotes) == ReadEnd::FatalStop) return RunEnd::FatalInput;

    stage(RunStage::L);
    const std::string text = host.LText();
    const auto value = TextToInteger(text);
    if (!value) throw RunError(NotAnIntegerMessage(text));
    out.L = *value;
    ws.Ld = static_cast<double>(*value);
    report.WriteLine(LLine(*value));

    if (!CarryOutCommands(ws, report, host, request)) {
        report.Close();
        return RunEnd::ParallelStop;
    }
    if (request.commandsDone) request.commandsDone(ws);
    if (keepNotes) KeepDetails(ws, notes, out.details);
    stage(RunStage::Drawing);
    DrawPicture(ws, report, host, out.picture);
    report.Close();
    if (keepNotes) KeepPixels(out.picture, out.details);
    return RunEnd::Drew;
}

// The report where the request sends it; its bytes go into the outcome when the run ends, however it ends.
struct OutcomeReport {
    Report report;
    const ReportTo to;
    std::string* bytes = nullptr;

    OutcomeReport(Host& host, const InputSource& input, const RunRequest& request, RunOutcome& out)
        : report(host),
          // A run whose input has no folder keeps the report that it would write there in memory.
          to(request.report == ReportTo::File && input.Folder() == kNoFolder ? ReportTo::Memory : request.report)
    {
        if (to == ReportTo::Memory && request.keep.report) bytes = &out.report;
    }
    // Makes it; a report that cannot be written is told, and the run goes on.
    void Create(const InputSource& input)
    {
        if (to == ReportTo::File) report.Create(input.Folder(), kReportFileName);
        if (to == ReportTo::Memory) report.CreateInMemory(bytes != nullptr);
    }
    ~OutcomeReport()
    {
        if (bytes) *bytes = report.InMemory();
    }
    OutcomeReport(const OutcomeReport&) = delete;
    OutcomeReport& operator=(const OutcomeReport&) = delete;
};

}  // namespace

bool RunOutcome::DrewAPoint() const
{
    return end == RunEnd::Drew && picture.DrawnDots() > 0;
}

std::string RunOutcome::ErrorBox() const
{
    for (const RunBox& box : boxes)
        if (box.kind == BoxKind::Error) return box.text;
    return {};
}

void StopAtParallelLines(const ParallelLines& parallel, Report& report, Host& host)
{
    report.WriteLine(ParallelLinesFirstLine(parallel.absD));
    report.WriteLine(ParallelLinesSecondLine());
    report.WriteLine(ParallelLinesThirdLine(parallel.i1, parallel.i2, parallel.i3));
    host.Show(MessageCode::ProgramStopped);
}

RunOutcome RunConstruction(const RunRequest& request)
{
    RunOutcome out;
    const FolderInput here;
    const InputSource& input = request.input ? *request.input : here;
    std::optional<HeadlessHost> headless;
    if (!request.host) {
        headless.emplace(request.lText, request.nomera, request.size, HeadlessHost::Boxes{});
        // A bitmap no one keeps is not drawn: the picture as data is the same.
        if (!request.keep.bitmap) headless->DropPixels();
    }
    OutcomeHost host(request.host ? *request.host : *headless, out, request.boxShown);
    // The tables are large; the workspace lives on the heap for the length of the run, unless the caller keeps
    // it. Its capacities are those of a fresh workspace.
    std::unique_ptr<Workspace> own;
    if (!request.workspace) own = std::make_unique<Workspace>();
    Workspace& ws = request.workspace ? *request.workspace : *own;
    {
        OutcomeReport report(host, input, request, out);
        try {
            report.Create(input);
            out.end = CarryOut(input, host, report.report, request, ws, out);
        } catch (const RunError& error) {
            report.report.Close();
            host.ShowError(ErrorBoxText(error.what()));
            out.end = RunEnd::ErrorBox;
        }
    }
    if (out.end != RunEnd::Drew) {
        out.picture = Picture();
        out.details.points.clear();
    } else if (headless && request.keep.bitmap) {
        out.bitmap = headless->TakePicture();
    }
    return out;
}

}  // namespace zorvanta
