// The checker: the run carried out in memory on bytes read once, its readers traced, and the parts that explain it.
#include "check/check.h"

#include <algorithm>
#include <memory>

#include "check/check_parts.h"
#include "input/command_file.h"
#include "input/input_source.h"
#include "input/point_file.h"
#include "picture/picture.h"
#include "run/run.h"
#include "workspace/workspace.h"

namespace zorvanta {

int CheckResult::Count(Severity severity) const
{
    return static_cast<int>(std::count_if(diagnostics.begin(), diagnostics.end(),
                                          [&](const Diagnostic& d) { return d.severity == severity; }));
}

CheckResult CheckFiles(const CheckOptions& options) { return CheckFiles(FolderInput(), options); }

CheckResult CheckFiles(const InputSource& input, const CheckOptions& options)
{
    using namespace check;
    CheckResult result;
    // Each file is read once, and the run reads those bytes: a file that changes meanwhile changes neither.
    Tracer tracer;
    tracer.points.Read(input, kPointFileName);
    tracer.commands.Read(input, kCommandFileName);
    const BytesInput read(tracer.points.ForTheRun(), tracer.commands.ForTheRun());
    RunLog log;
    auto ws = std::make_unique<Workspace>();
    RunOutcome run;

    // The run itself, as a press of PUSK carries it out, with the report kept in memory and the stages followed,
    // so that what the host is told can be put down to a stage and a command.
    {
        InputTraceScope scope(&tracer);
        RunRequest request;
        request.input = &read;
        request.lText = options.lText;
        request.size = options.controlSize;
        request.report = ReportTo::Memory;
        request.keep.report = options.keepValues;
        request.keep.bitmap = false;
        request.workspace = ws.get();
        request.stage = [&log](RunStage stage, std::int32_t k) {
            log.stage = stage;
            log.k = k;
        };
        run = RunConstruction(request);
        result.end = run.end;
        result.L = run.L.value_or(0);
        result.report = std::move(run.report);
    }
    for (const RunBox& box : run.boxes) log.events.push_back({box.stage, box.k, box.kind, box.text});
    tracer.Finish();
    if (options.keepValues) result.values.reserve(tracer.points.events.size() + tracer.commands.events.size());

    CheckContext cx{Diagnostics(result.diagnostics), result, options.keepValues, input.Path(), log.ErrorBox()};
    // Only a file that the run's reader opened is explained.
    PointListEnd pointListEnd;
    if (tracer.points.traced) pointListEnd = CheckPointFile(tracer.points, cx);
    // A fatal stop in the point file ends the run before the command file is read.
    std::vector<CommandRead> commands(1);
    const bool pointsStopped = result.end == RunEnd::FatalInput && log.stage == RunStage::Points;
    if (!pointsStopped && tracer.commands.traced)
        commands = CheckCommandFile(tracer.commands, cx, *ws, pointListEnd);
    result.commandsRead = static_cast<int>(commands.size()) - 1;
    CheckRun(log, commands, *ws, options.lText, cx);
    Summarise(run.picture, commands, *ws, cx);
    return result;
}

}  // namespace zorvanta
