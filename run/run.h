// The run driver: one press of "PUSK", and the one entry every program starts a run through.
//
// A program fills a RunRequest (the files, L's text, Nomera, the size, where the report goes, what to keep) and
// gets a RunOutcome (how the run ended, its boxes, L, the report's bytes, the picture and the built points).
// The window passes itself as the request's host, so that the run shows its boxes, draws on its canvas and reads
// its edit box; every other program lets the run make a host without a window from the request.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "picture/bitmap.h"
#include "picture/picture.h"
#include "picture/picture_surface.h"
#include "report/messages.h"
#include "run/host.h"
#include "run/run_details.h"
#include "run/run_end.h"

namespace zorvanta {

class InputSource;
class Report;
struct ParallelLines;
struct Workspace;

// The stages of a run, in their order.
enum class RunStage { Points, Commands, L, Command, Drawing };

// Where a run's report goes.
enum class ReportTo {
    File,    // "Otvet.txt" in the input's folder, as for a press of "PUSK"; for an input in memory, as Memory
    Memory,  // nowhere on disk: its bytes stay in memory (RunKeep::report)
    None,    // nowhere: neither created nor written, and no line of it is lost to a failure
};

// What the outcome keeps besides how the run ended, its boxes, L and the picture's data.
struct RunKeep {
    bool report = false;  // the report's bytes, when the report stays in memory
    bool points = false;  // the built points (RunOutcome::details)
    bool bitmap = true;   // the picture's bitmap, on a host the run made itself (without it none is drawn)
};

// A box the run showed.
struct RunBox {
    BoxKind kind = BoxKind::Message;
    std::string text;     // as shown (UTF-8)
    std::string meaning;  // in English (MessageMeaning of its code; empty for the error box, already English)
    RunStage stage = RunStage::Points;  // the stage it came in
    std::int32_t k = 0;                 // and the command, in RunStage::Command
    std::optional<MessageCode> code;    // which of the program's messages it is; none for the error box
};

struct RunRequest {
    // The files: a folder (FolderInput; the default one is the current directory as it is at each opening) or both
    // files' bytes (BytesInput, where a file may be missing). Null: the current directory.
    const InputSource* input = nullptr;
    std::string lText = "0";              // the text of the L edit box, exactly as it stands
    bool nomera = false;                  // the check box Nomera: the points' numbers on the picture
    PixelSize size = kDesignControlSize;  // the picture control's size; the screen is taken to be as large
    ReportTo report = ReportTo::File;
    RunKeep keep;
    // A host of the caller's own, a window's: the run reads L and Nomera, draws and shows its boxes through it, and
    // lText, nomera, size and keep.bitmap are not used. Null: the run makes a host without a window of them.
    Host* host = nullptr;
    // The run's tables, when the caller wants them after the run (as the run left them, however it ended);
    // otherwise the run has tables of its own. Their capacities are the caller's.
    Workspace* workspace = nullptr;
    // Told as each stage starts; `k` is the command's place for RunStage::Command, else 0.
    std::function<void(RunStage stage, std::int32_t k)> stage;
    // Called once the commands are carried out, before the fit, with the points' P and Q as the commands left
    // them; not called when the run ended before.
    std::function<void(const Workspace&)> commandsDone;
    // Told of each box as the run shows it, for a program that tells them as they come (the outcome has them all).
    std::function<void(const RunBox&)> boxShown;
};

struct RunOutcome {
    RunEnd end = RunEnd::Drew;
    std::vector<RunBox> boxes;       // every box, in the order shown
    std::optional<std::int32_t> L;   // L as the run converted it; none when the run ended before
    std::string report;              // the report's bytes, with keep.report and the report in memory
    // After a run that drew (empty otherwise): the picture as data; its bitmap, on a host the run made, with
    // keep.bitmap; the built points before the fit with their labels, lines and pixels, with keep.points.
    Picture picture;
    std::optional<Bitmap> bitmap;
    RunDetails details;

    // Whether the picture shows a point: a run that drew may have drawn every point off the picture.
    bool DrewAPoint() const;
    // The error box's text; empty when the run showed none.
    std::string ErrorBox() const;
};

// Carries out one whole run: reads "Axyz.txt" and "Cmd.txt", writes the report, carries out the commands and
// draws.
RunOutcome RunConstruction(const RunRequest& request);

// The parallel-lines stop of command 2: its three report lines, then the box " Программа прервана. Смотри файл
// Otvet.txt " while the report is still open.
void StopAtParallelLines(const ParallelLines& parallel, Report& report, Host& host);

}  // namespace zorvanta
