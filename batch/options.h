// The batch runner's command line, read once for every mode: the plain run, --check and --sweep share -L, --nomera,
// --size, FOLDER, the files they write and their usage errors.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "batch/picture_targets.h"
#include "input/input_source.h"
#include "picture/picture_surface.h"

namespace zorvanta {

enum class BatchMode { Run, Check, Sweep };

// The exit statuses of --check and of --sweep (a usage error is kUsageErrorStatus in every mode; a plain run's
// statuses are its end's, run/run_end.h).
inline constexpr int kCheckClean = 0;       // --check: no error in the files
inline constexpr int kCheckFoundError = 1;  // --check: an error
inline constexpr int kSweepWritten = 0;         // --sweep: every file written
inline constexpr int kSweepFileNotWritten = 1;  // --sweep: a file could not be written

// A command line that is refused: `why` is the line told after "zorvanta-batch: ", followed by the usage of its
// mode. Exit status 2; nothing is read or written.
struct UsageError {
    BatchMode mode = BatchMode::Run;
    std::string why;
};

struct BatchOptions {
    BatchMode mode = BatchMode::Run;
    bool help = false;     // print the mode's usage and stop
    bool version = false;  // print the version and stop
    std::string lText = "0";
    bool nomera = false;
    PixelSize size = kDesignControlSize;
    std::optional<std::string> folder;
    // Every file the mode writes beside the run's own, in the order given, each named from where the runner
    // started (made absolute; "-" is standard output): "--png", "--svg", "--pdf", "--moves", "--steps", "--sheet",
    // "--animation".
    std::vector<PictureTarget> targets;
    bool bmp = false;   // the plain run's OtvetBMP.bmp
    bool json = false;  // --check --json
    // --sweep
    std::vector<std::int32_t> values;
    int columns = 0;  // 0: about as many as rows
    bool sameScale = false;
    // --compare L2: the run's picture files show it over its ghost at L's text L2 (--arrows: with its moves);
    // --moves FILE the table of moves. --steps FILE: the construction's growth, a picture every stepsEvery
    // commands, the later commands left out with --steps-hide.
    std::optional<std::string> compareText;
    bool arrows = false;
    std::int32_t stepsEvery = 1;
    bool stepsHide = false;

    // The targets of one option, in order.
    std::vector<std::string> TargetsOf(std::string_view option) const;
};

// The mode's usage text.
std::string UsageText(BatchMode mode);

// The options, or the usage error, of the arguments after the program's name. Relative file names are made
// absolute against the current directory.
std::variant<BatchOptions, UsageError> ParseBatchOptions(const std::vector<std::string>& arguments);

// Holds FOLDER open (the current directory without one), where the run reads its files and writes its report, and
// checks the targets against the run's own files there and against each other (CheckPictureTargets).
std::variant<FolderInput, UsageError> HoldFolder(const BatchOptions& options);

// Tells the usage error on standard error, with the mode's usage; returns the exit status 2.
int TellUsageError(const UsageError& error);

}  // namespace zorvanta
