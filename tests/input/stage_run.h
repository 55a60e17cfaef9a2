// Runs one reader stage on a fresh workspace and report in a temporary directory, and collects what it left.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/read_end.h"
#include "report/report.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"
#include "workspace/workspace.h"

namespace zorvanta::testing {

struct StageRun {
    ReadEnd end = ReadEnd::Done;
    std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
    std::vector<std::string> lines;   // the report's lines
    std::vector<std::string> events;  // the host's messages and the end of the program, in order
};

// One reader stage, reading in the current directory.
using ReaderStage = ReadEnd (*)(Workspace& ws, Report& report, UserMessages& messages);

// Writes `file` under `name` (no file when empty), runs `stage` with the report open, closes the report.
template <typename Prepare>
StageRun RunStage(const TempDir& dir, const char* name, std::optional<std::string_view> file, ReaderStage stage,
                  Prepare prepare)
{
    StageRun run;
    if (file) dir.write(name, *file);
    prepare(*run.ws);
    RecordingHost host;
    {
        Report report(host);
        report.Create();
        run.end = stage(*run.ws, report, host);
        report.Close();
    }
    if (run.end == ReadEnd::FatalStop) host.EndAfterFatalStop();
    run.lines = SplitReport(dir.read(kReportFileName));
    run.events = host.events;
    return run;
}

inline std::string Message(const char* text) { return std::string("message: ") + text; }

}  // namespace zorvanta::testing
