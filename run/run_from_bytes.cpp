// A run from the files' bytes.
#include "run/run_from_bytes.h"

#include "input/input_source.h"
#include "run/headless_host.h"

namespace zorvanta {

RunResult RunFromBytes(const RunInput& input)
{
    RunResult result;
    const BytesInput files(input.points, input.commands);
    HeadlessHost host(input.lText, input.nomera, input.size, BoxesInto(result.boxes));
    RunOptions options;
    options.report = ReportTo::Memory;
    options.reportBytes = &result.report;
    options.details = &result.details;
    RunState state;
    result.end = RunConstruction(host, files, result.picture, state, options);
    result.L = state.L;
    if (result.end == RunEnd::Drew) result.bitmap = host.TakePicture();
    return result;
}

}  // namespace zorvanta
