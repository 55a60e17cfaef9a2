// A run from the files' bytes, over the run's one entry.
#include "run/run_from_bytes.h"

#include "input/input_source.h"

namespace zorvanta {

// Fills a request for a run in memory, hands it to RunConstruction and moves the outcome into a
// RunResult, keeping just the text of each box.
RunResult RunFromBytes(const RunInput& input)
{
    // The request holds only a pointer to this, so it has to live until RunConstruction returns.
    const BytesInput files(input.points, input.commands);
    RunRequest request;
    request.input = &files;
    request.lText = input.lText;
    request.nomera = input.nomera;
    request.size = input.size;
    request.report = ReportTo::Memory;
    request.keep.report = true;
    request.keep.points = true;
    RunOutcome out = RunConstruction(request);
    RunResult result;
    result.end = out.end;
    result.report = std::move(out.report);
    for (RunBox& box : out.boxes) result.boxes.push_back(std::move(box.text));
    // A 0 here is either an L of 0 or a run that ended before converting it.
    result.L = out.L.value_or(0);
    result.picture = std::move(out.picture);
    result.bitmap = std::move(out.bitmap);
    result.details = std::move(out.details);
    return result;
}

}  // namespace zorvanta
