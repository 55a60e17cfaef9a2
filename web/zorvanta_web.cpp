// The page's module: one press of "PUSK" on the files of a folder in the module's memory file system, and the L
// sweep's sheet, called from the page's worker. The page writes "Axyz.txt" and "Cmd.txt" into the folder /run,
// calls a function, and reads what it left by name, in the module's memory (zv_output_data and zv_output_size:
// no copy through the memory file system):
//   result.json   how the run ended ("end": the name in run/run_end.h's table of ends, "drew", "error_box",
//                 "parallel" or "fatal"; "status": the batch runner's exit status from the same table), L (null
//                 when its text is no whole number), the size, and its boxes with their English meanings
//   points        the points the picture shows, as numbers (PointRecords): 14 doubles a point, the last the line
//                 of Cmd.txt (from 1) on which the record of the command that built it begins
//   labels.json   the same points' labels, a JSON array of strings parallel to the records of points ("" for a
//                 point without one), decoded as the page decodes the point file: as UTF-8 when the whole file
//                 is UTF-8, else from Windows-1251
//   check.json    the checker's findings on the last run's files (zv_check, called after zv_run), with the hint
//                 of a run that drew nothing
//   pick.json     the numbers of the points a position of the picture picks, nearest first (zv_pick)
//   note.txt      a point's note in the window's words (zv_note); tip.txt the same in the page's (zv_tip)
//   chain.json    a point's chain of base points (zv_chain)
//   step.json     the L keys' step from an L text (zv_step_l): {"text": the next L or null, "why": why not, or ""}
//   stale.txt     the words over a picture of an earlier text or L (zv_stale)
//   Otvet.txt     the report's bytes, as the run wrote them
//   OtvetBMP.bmp  the picture's file, byte for byte what the batch runner's --bmp saves, made by zv_bmp from a
//                 run's pixels (only when the page asks for it, to save it)
//   picture.svg   the picture as the batch runner's --svg saves it, made by zv_svg from the last run's picture
//                 (only when the page asks for it: zoomed in, or to save it)
//   pixels        the bitmap's pixels, 4 bytes each (red, green, blue, 255), rows from the top
//   sheet.svg     the sweep's sheet (zv_sweep, and zv_sweep_svg of a sweep run a panel at a time)
//   panel.pixels  a sweep's panel's picture in its frame, 4 bytes a pixel, for the page to show (zv_sweep_panel)
//   sheet.pixels  the sheet's pictures, 4 bytes a pixel, for the page to show (zv_sweep_sheet, with the same scale)
// What the page says of a run (notes, the pick, the chain, the hint, the L step, the stale words) comes from the
// explain layer, as the window's and the Python module's does; the notes and the pick answer for the last run
// that drew, whose picture the page shows.
// Each run is that of a freshly started window, so its picture is exactly the batch runner's. The module also keeps
// the runs made ahead of the page's asking (zv_foresee: the next L's, while it waits) and the last runs shown:
// zv_run gives a kept one, without running it again, when it is asked for exactly that run (zv_run_kept says so).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check/check.h"
#include "explain/l_step.h"
#include "explain/nothing_drawn.h"
#include "explain/point_notes.h"
#include "explain/stale_words.h"
#include "input/command_file.h"
#include "input/input_source.h"
#include "input/point_file.h"
#include "picture/bitmap.h"
#include "picture/bmp_file.h"
#include "picture/picture.h"
#include "picture/svg_file.h"
#include "report/meanings.h"
#include "run/host.h"
#include "run/run.h"
#include "text/json_text.h"
#include "run/run_details.h"
#include "run/run_end.h"
#include "sweep/sheet.h"
#include "sweep/svg_sheet.h"
#include "sweep/sweep.h"
#include "sweep/sweep_list.h"

namespace {

constexpr const char* kRunFolder = "/run";
// Where the page writes a picture's pixels for zv_bmp (outside /run, whose files are the construction's).
constexpr const char* kPixelsFile = "/picture.pixels";

// A run's files and settings: what zv_check runs the checker on, and what tells whether a run kept is the one
// asked for.
struct RunFiles {
    std::optional<std::string> points;    // Axyz.txt's bytes; none when it was not there
    std::optional<std::string> commands;  // Cmd.txt's
    std::string lText;
    bool nomera = false;
    zorvanta::PixelSize size;

    bool operator==(const RunFiles&) const = default;
};

// What the notes and the pick of a run need: its dots, its built points, and the lines of its Cmd.txt (split when a
// note first wants them).
struct ExplainedRun {
    zorvanta::Picture picture;  // the dots alone
    zorvanta::RunDetails details;
    std::string commands;
    mutable std::optional<zorvanta::InputLines> lines;

    const zorvanta::InputLines& Lines() const
    {
        if (!lines) lines = zorvanta::InputLines::Parse(std::string_view(commands));
        return *lines;
    }
};

// What one call left for the page: its outputs by name, and for a run, its picture (for zv_svg), whether it drew,
// its exit status and its files and settings.
struct CallState {
    std::map<std::string, std::string, std::less<>> outputs;
    std::shared_ptr<const ExplainedRun> explained;  // a run's that drew
    zorvanta::Picture picture;
    bool drew = false;
    bool drewAPoint = false;  // a point of the picture drawn: else the page's hint says why not
    int status = 0;
    std::optional<RunFiles> files;  // none: not a run's (a sweep's, or nothing yet)
};

// The last call's, which the output functions read; zv_run and the sweeps start it anew.
CallState current;
std::map<std::string, std::string, std::less<>>& outputs = current.outputs;

// Runs that the page may ask for again, newest first: those it was shown before the current one, and those run
// ahead of its asking (zv_foresee). A few of a picture's size each.
std::deque<CallState> kept;
constexpr std::size_t kKeptRuns = 4;
bool lastRunKept = false;  // whether zv_run last gave a run kept rather than running it
// The last run zv_run gave that drew: the picture the page shows, which its notes and pick are of.
std::shared_ptr<const ExplainedRun> drawnRun;

// The doubles of one point's record in the output points.
constexpr std::size_t kPointFields = 14;

// A file as bytes; none when it is not there. Read whole at once: a stream's buffer copied through `<<` goes a
// character at a time.
std::optional<std::string> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// A file of /run.
std::optional<std::string> ReadRunFile(const std::string& name)
{
    return ReadWholeFile(std::string(kRunFolder) + "/" + name);
}

// A JSON string: UTF-8 passes as it is, every control character is escaped, and bytes that are not UTF-8 are read
// as Windows-1251.
std::string Json(std::string_view text)
{
    return zorvanta::JsonString(zorvanta::IsValidUtf8(text) ? std::string(text) : zorvanta::FromCp1251(text));
}

// A label's bytes as UTF-8, decoded as the page decodes the file it comes from: as UTF-8 when the whole file is
// that (a label cut at its 80th byte inside a character ends in U+FFFD, as the page's decoder gives such bytes),
// else from Windows-1251.
std::string LabelText(std::string_view label, bool utf8File)
{
    if (!utf8File) return zorvanta::FromCp1251(label);
    if (zorvanta::IsValidUtf8(label)) return std::string(label);
    for (std::size_t cut = 1; cut <= 3 && cut <= label.size(); ++cut)
        if (zorvanta::IsValidUtf8(label.substr(0, label.size() - cut)))
            return std::string(label.substr(0, label.size() - cut)) + "\xEF\xBF\xBD";
    return zorvanta::FromCp1251(label);
}

void Put(std::string_view name, std::string bytes) { outputs[std::string(name)] = std::move(bytes); }

// The folder of the run's files.
void PrepareRunFolder()
{
    // The run's files are made as under a usual umask (emscripten's C library starts with 0777, which would
    // leave them unreadable in the memory file system).
    ::umask(022);
    std::error_code ignored;
    std::filesystem::create_directories(kRunFolder, ignored);
}

// A sweep's call: what the last one left is dropped.
void ClearOut()
{
    current = CallState{};
    PrepareRunFolder();
}

std::string BoxesJson(const std::vector<zorvanta::RunBox>& boxes)
{
    std::string out = "[";
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (i) out += ',';
        out += "{\"error\":" + std::string(boxes[i].kind == zorvanta::BoxKind::Error ? "true" : "false") +
               ",\"text\":" + Json(boxes[i].text) + ",\"meaning\":" + Json(boxes[i].meaning) + "}";
    }
    return out + "]";
}

// The points the picture shows, for the page's tooltips and marks: for each, 14 doubles in the machine's
// (little-endian) order: its number, pixel X and Y, drawn (1 or 0), x y z, P Q before the fit, the command
// that built it (its place, kind and two base points) and the line of Cmd.txt that command's record begins on.
// Written as numbers, not text: printing ten thousand doubles to their last digit took longer than drawing them.
// Their labels go to `labels`, a JSON array parallel to the records.
std::string PointRecords(const zorvanta::Picture& picture, const zorvanta::RunDetails& details, bool utf8Labels,
                         std::string& labels)
{
    std::vector<double> values;
    values.reserve(picture.dots.size() * kPointFields);
    labels = "[";
    // A dot is drawn for each command in turn: each dot's record is its own command's (a number built again has
    // two), as the run's details keep them.
    const bool aligned = details.points.size() == picture.dots.size();
    for (std::size_t i = 0; i < picture.dots.size(); ++i) {
        const zorvanta::PictureDot& dot = picture.dots[i];
        const zorvanta::BuiltPoint* built =
            aligned && details.points[i].number == dot.number ? &details.points[i] : details.Find(dot.number);
        if (!built) continue;
        const double record[kPointFields] = {double(dot.number), double(dot.X),    double(dot.Y),
                                             dot.drawn ? 1.0 : 0.0, built->x,      built->y,
                                             built->z,              built->P,      built->Q,
                                             double(built->command), double(built->kind), double(built->base1),
                                             double(built->base2),  double(built->line)};
        values.insert(values.end(), record, record + kPointFields);
        if (labels.size() > 1) labels += ',';
        labels += Json(LabelText(built->label, utf8Labels));
    }
    labels += ']';
    return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(double));
}

// The files of /run and the settings of a run asked for.
RunFiles Asked(const char* lText, int nomera, int width, int height)
{
    return RunFiles{ReadRunFile(zorvanta::kPointFileName), ReadRunFile(zorvanta::kCommandFileName), lText, nomera != 0,
                    zorvanta::PixelSize{width, height}};
}

// One run on `asked`: what it leaves for the page, the current call's state untouched.
CallState Run(const RunFiles& asked)
{
    // A file that is not there is kept apart from an empty one.
    const bool utf8Labels = !asked.points || zorvanta::IsValidUtf8(*asked.points);
    zorvanta::BytesInput files(asked.points, asked.commands);
    zorvanta::RunRequest request;
    request.input = &files;
    request.lText = asked.lText;
    request.nomera = asked.nomera;
    request.size = asked.size;
    request.report = zorvanta::ReportTo::Memory;
    request.keep.report = true;
    request.keep.points = true;
    zorvanta::RunOutcome run = zorvanta::RunConstruction(request);
    CallState state;
    auto put = [&state](std::string_view name, std::string bytes) { state.outputs[std::string(name)] = std::move(bytes); };
    state.drewAPoint = run.DrewAPoint();
    state.picture = std::move(run.picture);
    state.drew = run.end == zorvanta::RunEnd::Drew && run.bitmap;
    state.status = zorvanta::RunExitStatus(run.end);

    if (state.drew) {
        const zorvanta::Bitmap& bitmap = *run.bitmap;
        std::string pixels(static_cast<std::size_t>(bitmap.width()) * bitmap.height() * 4, '\0');
        std::size_t i = 0;
        for (const std::uint32_t p : bitmap.pixels()) {
            pixels[i++] = static_cast<char>((p >> 16) & 0xFF);
            pixels[i++] = static_cast<char>((p >> 8) & 0xFF);
            pixels[i++] = static_cast<char>(p & 0xFF);
            pixels[i++] = static_cast<char>(0xFF);
        }
        put("pixels", std::move(pixels));
    }
    put("Otvet.txt", std::move(run.report));

    std::ostringstream json;
    json << "{\"end\":\"" << zorvanta::RunEndName(run.end) << "\",\"status\":" << state.status
         << ",\"L\":" << (run.L ? std::to_string(*run.L) : "null")
         << ",\"fatal\":" << (run.end == zorvanta::RunEnd::FatalInput ? "true" : "false")
         << ",\"width\":" << asked.size.width << ",\"height\":" << asked.size.height
         << ",\"drawn\":" << (state.drew ? "true" : "false") << ",\"boxes\":" << BoxesJson(run.boxes) << "}";
    put("result.json", json.str());
    std::string labels;
    put("points", PointRecords(state.picture, run.details, utf8Labels, labels));
    put("labels.json", std::move(labels));
    if (state.drew) {
        auto explained = std::make_shared<ExplainedRun>();
        explained->picture.dots = state.picture.dots;
        explained->details = std::move(run.details);
        explained->commands = asked.commands.value_or(std::string());
        state.explained = std::move(explained);
    }
    state.files = asked;
    return state;
}

// The run kept of exactly these files and settings, or kept.end().
std::deque<CallState>::iterator FindKept(const RunFiles& asked)
{
    return std::find_if(kept.begin(), kept.end(), [&asked](const CallState& state) { return *state.files == asked; });
}

// A run's state among those kept, newest first, as many as are kept; any other call's state is not kept.
void Keep(CallState state)
{
    if (!state.files) return;
    kept.push_front(std::move(state));
    if (kept.size() > kKeptRuns) kept.pop_back();
}

}  // namespace

extern "C" {

// One run on /run/Axyz.txt and /run/Cmd.txt with the L box's text and the tick, in a picture control of
// width x height: the run kept of exactly these files and settings (made ahead, or shown before), where there is
// one, else a run now. Returns the batch runner's exit status for the run.
int zv_run(const char* lText, int nomera, int width, int height)
{
    PrepareRunFolder();
    const RunFiles asked = Asked(lText, nomera, width, height);
    const auto found = FindKept(asked);
    lastRunKept = found != kept.end();
    CallState next = lastRunKept ? std::move(*found) : Run(asked);
    if (lastRunKept) kept.erase(found);
    Keep(std::exchange(current, std::move(next)));
    if (current.explained) drawnRun = current.explained;
    return current.status;
}

// 1 when the last zv_run gave a run kept, 0 when it ran.
int zv_run_kept() { return lastRunKept ? 1 : 0; }

// Runs ahead: the run zv_run would make with these settings on /run's files, kept for it, the current call's state
// and outputs untouched. Nothing is run when it is current or kept already. Returns 0.
int zv_foresee(const char* lText, int nomera, int width, int height)
{
    PrepareRunFolder();
    const RunFiles asked = Asked(lText, nomera, width, height);
    if ((current.files && *current.files == asked) || FindKept(asked) != kept.end()) return 0;
    Keep(Run(asked));
    return 0;
}

// The checker on the last run's files, L text and size, in the output check.json: its findings, their lines as
// --check prints them and its exit status. Apart from zv_run, so that the page shows a run's picture before the
// checker has carried the construction out again. Returns 0, or 1 before any run.
int zv_check()
{
    if (!current.files) return 1;
    zorvanta::CheckOptions options;
    options.lText = current.files->lText;
    options.controlSize = current.files->size;
    options.keepValues = false;
    const zorvanta::CheckResult check =
        zorvanta::CheckFiles(zorvanta::BytesInput(current.files->points, current.files->commands), options);
    // Printed as --check prints them, text and JSON, each object with its line.
    const std::string hint = current.drewAPoint ? std::string() : zorvanta::NothingDrawnHint(check.diagnostics);
    Put("check.json", "{\"checkOutput\":" + Json(zorvanta::DiagnosticLines(check.diagnostics)) +
                          ",\"checkStatus\":" + (check.HasError() ? "1" : "0") + ",\"hint\":" + Json(hint) +
                          ",\"diagnostics\":" + zorvanta::DiagnosticsJson(check.diagnostics, {}, true) + "}");
    return 0;
}

// The points of the picture shown (the last run zv_run gave that drew) that the position (x, y) of the picture picks,
// by the one rule (explain/point_notes.h: within kPickReach pixels of the screen, the picture shown `scale` times its
// size), in the output pick.json, nearest first. Returns their number; -1 before any run drew.
int zv_pick(double x, double y, double scale)
{
    if (!drawnRun) return -1;
    const double reach = zorvanta::kPickReach / (scale > 0 ? scale : 1.0);
    const std::vector<std::int32_t> numbers = zorvanta::PointsAt(drawnRun->picture, x, y, reach);
    std::string out = "[";
    for (std::size_t k = 0; k < numbers.size(); ++k) out += (k ? "," : "") + std::to_string(numbers[k]);
    Put("pick.json", out + "]");
    return static_cast<int>(numbers.size());
}

// The page's copy of the module, on the page's own thread (web/page/explain.js), answers the tooltips and the pick
// at once, with no run of its own: the page hands it the points of the run it shows, as the worker had them, the
// records in /explain.points and their labels (UTF-8, each ended by a NUL) in /explain.labels. Returns the number of
// points, or -1 when the files are not there or not of one size; they are the run the notes and the pick answer for.
int zv_explain_load()
{
    const auto records = ReadWholeFile("/explain.points");
    const auto labels = ReadWholeFile("/explain.labels");
    if (!records || !labels || records->size() % (kPointFields * sizeof(double)) != 0) return -1;
    const std::size_t count = records->size() / (kPointFields * sizeof(double));
    auto explained = std::make_shared<ExplainedRun>();
    std::size_t labelAt = 0;
    for (std::size_t k = 0; k < count; ++k) {
        double r[kPointFields];
        std::memcpy(r, records->data() + k * sizeof r, sizeof r);
        zorvanta::PictureDot dot;
        dot.number = static_cast<std::int32_t>(r[0]);
        dot.X = static_cast<std::int64_t>(r[1]);
        dot.Y = static_cast<std::int64_t>(r[2]);
        dot.drawn = r[3] == 1.0;
        explained->picture.dots.push_back(dot);
        const std::size_t end = labels->find('\0', labelAt);
        if (end == std::string::npos) return -1;
        const std::string label = labels->substr(labelAt, end - labelAt);
        labelAt = end + 1;
        // One record a command, as the run's details keep them.
        zorvanta::BuiltPoint built;
        built.number = dot.number;
        built.x = r[4];
        built.y = r[5];
        built.z = r[6];
        built.P = r[7];
        built.Q = r[8];
        built.command = static_cast<std::int32_t>(r[9]);
        built.kind = static_cast<std::int32_t>(r[10]);
        built.base1 = static_cast<std::int32_t>(r[11]);
        built.base2 = static_cast<std::int32_t>(r[12]);
        built.line = static_cast<std::int32_t>(r[13]);
        built.label = label;
        built.X = dot.X;
        built.Y = dot.Y;
        built.drawn = dot.drawn;
        explained->details.points.push_back(std::move(built));
    }
    drawnRun = std::move(explained);
    return static_cast<int>(count);
}

// Point `number`'s note in the window's words, in the output note.txt (UTF-8). Returns 0, or 1 before any run drew.
int zv_note(int number)
{
    if (!drawnRun) return 1;
    Put("note.txt", zorvanta::PointNote(drawnRun->picture, drawnRun->details, drawnRun->Lines(), number));
    return 0;
}

// The same note in the page's tooltip's words, in the output tip.txt (empty for a number not built). Returns 0, or 1
// before any run drew.
int zv_tip(int number)
{
    if (!drawnRun) return 1;
    Put("tip.txt", zorvanta::PointTip(drawnRun->picture, drawnRun->details, number));
    return 0;
}

// Point `number`'s chain of base points, the point first, in the output chain.json. Returns 0, or 1 before any run
// drew.
int zv_chain(int number)
{
    if (!drawnRun) return 1;
    std::string out = "[";
    bool first = true;
    for (const std::int32_t n : zorvanta::BaseChain(drawnRun->details, number)) {
        out += (first ? "" : ",") + std::to_string(n);
        first = false;
    }
    Put("chain.json", out + "]");
    return 0;
}

// The L keys' step of `delta` from the L text `text` as the run reads it, in the output step.json. Returns 0 when it
// stepped, 1 when the text is no whole number the run reads (step.json's "why" says so).
int zv_step_l(const char* text, int delta)
{
    const zorvanta::LStep step = zorvanta::StepL(text, delta);
    Put("step.json", "{\"text\":" + (step.text ? Json(*step.text) : std::string("null")) + ",\"why\":" + Json(step.why) +
                         "}");
    return step.text ? 0 : 1;
}

// The words over a picture of an earlier run, in the output stale.txt: `sameFiles` when the picture's run had the
// files of the last run, the picture's L text and the L text now, and how the last run ended (its end's name).
int zv_stale(int sameFiles, const char* drawnL, const char* nowL, const char* lastEnd)
{
    Put("stale.txt", zorvanta::StaleWords(sameFiles != 0, drawnL, nowL, lastEnd));
    return 0;
}

// The last run's picture as the batch runner's --svg saves it, in the output picture.svg. Returns 0, or 1 when the last
// run drew nothing or the file could not be written.
int zv_svg()
{
    if (!current.drew) return 1;
    Put("picture.svg", zorvanta::EncodeSvg(current.picture));
    return 0;
}

// The picture's file as the batch runner's --bmp saves it, in the output OtvetBMP.bmp, made from a run's output
// pixels (width x height, 4 bytes each), which the page has written to /picture.pixels: the page keeps the pixels
// of the picture it shows, whatever the module has run since. Returns 0, or 1 when that file is not there or not
// of that size.
int zv_bmp(int width, int height)
{
    std::ifstream in(kPixelsFile, std::ios::binary | std::ios::ate);
    if (!in || width <= 0 || height <= 0) return 1;
    const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (static_cast<std::size_t>(in.tellg()) != size) return 1;
    std::string pixels(size, '\0');
    in.seekg(0);
    in.read(pixels.data(), static_cast<std::streamsize>(size));
    zorvanta::Bitmap bitmap(width, height);
    const auto* from = reinterpret_cast<const unsigned char*>(pixels.data());
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = bitmap.row(y);
        for (int x = 0; x < width; ++x, from += 4)
            row[x] = (std::uint32_t{from[0]} << 16) | (std::uint32_t{from[1]} << 8) | from[2];
    }
    const std::vector<std::uint8_t> bmp = zorvanta::EncodeBmp(bitmap);
    Put("OtvetBMP.bmp", std::string(bmp.begin(), bmp.end()));
    return 0;
}

// The L sweep of the batch runner's --sweep LIST --sheet FILE.svg on /run's files: the sheet in the output sheet.svg.
// Returns 0, or 2 with the reason in the output result.json when the list is not one.
int zv_sweep(const char* list, int nomera, int width, int height, int sameScale)
{
    ClearOut();
    int error = 0;
    const std::optional<zorvanta::FolderInput> folder = zorvanta::FolderInput::Hold(kRunFolder, error);
    if (!folder) return 2;
    auto values = zorvanta::ParseSweepList(list);
    if (const auto* why = std::get_if<std::string>(&values)) {
        Put("result.json", "{\"error\":" + Json(*why) + "}");
        return 2;
    }
    zorvanta::SweepOptions options;
    options.values = std::get<std::vector<std::int32_t>>(values);
    options.nomera = nomera != 0;
    options.size = {width, height};
    options.sameScale = sameScale != 0;
    options.workers = 1;
    options.input = &*folder;
    const std::vector<zorvanta::SweepPanel> panels = zorvanta::RunSweep(options);
    const zorvanta::Sheet sheet =
        zorvanta::LayOutSheet(panels, options.size, zorvanta::DefaultColumns(panels.size()));
    Put("sheet.svg", zorvanta::EncodeSvgSheet(sheet));
    Put("result.json", "{\"panels\":" + std::to_string(panels.size()) + "}");
    return 0;
}

// The output `name` that the calls left (see the top of this file): the address of its bytes in the module's
// memory, valid until the next call; zv_output_size gives their number, or -1 when there is no such output.
const char* zv_output_data(const char* name)
{
    const auto found = outputs.find(std::string_view(name));
    return found == outputs.end() ? nullptr : found->second.data();
}

int zv_output_size(const char* name)
{
    const auto found = outputs.find(std::string_view(name));
    return found == outputs.end() ? -1 : static_cast<int>(found->second.size());
}

}  // extern "C"

// The L sweep a panel at a time, so that the page's worker can tell its progress between panels and the page can
// stop it: zv_sweep_begin reads /run's files and the list once, zv_sweep_panel runs one panel, zv_sweep_sheet
// lays out the sheet as the batch runner's --sweep LIST --sheet FILE.svg does (with the checker's word under a
// panel whose run ended with a box) and zv_sweep_svg writes it. With the same scale every panel's fit waits for
// the others: the panels are then all run by zv_sweep_sheet.
namespace {

struct PanelSweep {
    zorvanta::BytesInput files{std::nullopt, std::nullopt};
    zorvanta::SweepOptions options;
    std::vector<zorvanta::SweepPanel> panels;
    std::optional<zorvanta::Sheet> sheet;  // once laid out, for zv_sweep_svg
};
std::optional<PanelSweep> panelSweep;

// What the checker says of a panel whose run ended with a box: why, by the one rule, with its place.
void ExplainPanel(zorvanta::SweepPanel& panel, const PanelSweep& sweep)
{
    if (panel.end != zorvanta::RunEnd::Drew)
        panel.explanation = zorvanta::NothingDrawnLine(
            zorvanta::CheckedDiagnostics(sweep.files, std::to_string(panel.L), sweep.options.size));
}

// A panel's picture in its grey frame, for the page to show: (panelWidth + 2) x (panelHeight + 2) pixels of 4 bytes
// (red, green, blue, 255), rows from the top; white inside where its run drew nothing.
std::string FramedPanel(const zorvanta::SweepPanel* run, int panelWidth, int panelHeight)
{
    const auto width = static_cast<std::size_t>(panelWidth) + 2;
    const auto height = static_cast<std::size_t>(panelHeight) + 2;
    std::string out(width * height * 4, static_cast<char>(0xFF));
    auto put = [&](std::size_t x, std::size_t y, std::uint32_t p) {
        const std::size_t at = (y * width + x) * 4;
        out[at] = static_cast<char>((p >> 16) & 0xFF);
        out[at + 1] = static_cast<char>((p >> 8) & 0xFF);
        out[at + 2] = static_cast<char>(p & 0xFF);
    };
    for (std::size_t x = 0; x < width; ++x) {
        put(x, 0, zorvanta::kFrameGrey);
        put(x, height - 1, zorvanta::kFrameGrey);
    }
    for (std::size_t y = 1; y + 1 < height; ++y) {
        put(0, y, zorvanta::kFrameGrey);
        put(width - 1, y, zorvanta::kFrameGrey);
    }
    if (!run || !run->bitmap) return out;
    std::vector<std::uint32_t> row(static_cast<std::size_t>(panelWidth));
    for (int y = 0; y < panelHeight && y < run->bitmap->height(); ++y) {
        run->bitmap->CopyRow(y, row.data());
        for (int x = 0; x < panelWidth && x < run->bitmap->width(); ++x)
            put(static_cast<std::size_t>(x) + 1, static_cast<std::size_t>(y) + 1, row[static_cast<std::size_t>(x)]);
    }
    return out;
}

// The whole sheet's pictures, 4 bytes a pixel as above: white, each panel framed in its place. The page writes the
// captions and the boxes' texts (SheetJson) over it. Its file is the SVG, byte for byte the batch runner's; the
// page shows these pixels instead, which take the browser no time to draw.
std::string SheetPixels(const zorvanta::Sheet& sheet)
{
    const auto width = static_cast<std::size_t>(sheet.width);
    std::string out(width * static_cast<std::size_t>(sheet.height) * 4, static_cast<char>(0xFF));
    const auto rowBytes = (static_cast<std::size_t>(sheet.panelWidth) + 2) * 4;
    for (const zorvanta::SheetPanel& panel : sheet.panels) {
        const std::string framed = FramedPanel(panel.run, sheet.panelWidth, sheet.panelHeight);
        // The frame lies in the gap around the panel, inside the sheet.
        for (int y = 0; y < sheet.panelHeight + 2; ++y) {
            const std::size_t at = (static_cast<std::size_t>(panel.top - 1 + y) * width +
                                    static_cast<std::size_t>(panel.left - 1)) * 4;
            framed.copy(out.data() + at, rowBytes, static_cast<std::size_t>(y) * rowBytes);
        }
    }
    return out;
}

// The sheet's layout for the page: its size, and each panel's place, caption and box lines (with where the
// meaning and the checker's word begin among them; none before its panels have run, with `lines` false).
std::string SheetJson(const zorvanta::Sheet& sheet, bool lines = true)
{
    std::string out = "{\"width\":" + std::to_string(sheet.width) + ",\"height\":" + std::to_string(sheet.height) +
                      ",\"panelWidth\":" + std::to_string(sheet.panelWidth) +
                      ",\"panelHeight\":" + std::to_string(sheet.panelHeight) + ",\"panels\":[";
    for (std::size_t i = 0; i < sheet.panels.size(); ++i) {
        const zorvanta::SheetPanel& panel = sheet.panels[i];
        out += std::string(i ? "," : "") + "{\"caption\":" + Json(panel.caption) + ",\"left\":" +
               std::to_string(panel.left) + ",\"top\":" + std::to_string(panel.top) + ",\"meaningFrom\":" +
               std::to_string(panel.meaningFrom) + ",\"explanationFrom\":" + std::to_string(panel.explanationFrom) +
               ",\"lines\":[";
        for (std::size_t n = 0; lines && n < panel.boxLines.size(); ++n)
            out += (n ? "," : "") + Json(panel.boxLines[n]);
        out += "]}";
    }
    return out + "]}";
}

}  // namespace

extern "C" {

// Starts a sweep of LIST on /run's files: returns the number of panels, with the sheet's size and its panels' places
// and captions in the output result.json (their box lines come with zv_sweep_sheet), or -1 with the reason there
// when the list is not one.
int zv_sweep_begin(const char* list, int nomera, int width, int height, int sameScale)
{
    ClearOut();
    panelSweep.reset();
    auto values = zorvanta::ParseSweepList(list);
    if (const auto* why = std::get_if<std::string>(&values)) {
        Put("result.json", "{\"error\":" + Json(*why) + "}");
        return -1;
    }
    panelSweep.emplace();
    panelSweep->files =
        zorvanta::BytesInput(ReadRunFile(zorvanta::kPointFileName), ReadRunFile(zorvanta::kCommandFileName));
    zorvanta::SweepOptions& options = panelSweep->options;
    options.values = std::get<std::vector<std::int32_t>>(values);
    options.nomera = nomera != 0;
    options.size = {width, height};
    options.sameScale = sameScale != 0;
    options.workers = 1;
    options.input = &panelSweep->files;
    panelSweep->panels.resize(options.values.size());
    for (std::size_t n = 0; n < options.values.size(); ++n) panelSweep->panels[n].L = options.values[n];
    const zorvanta::Sheet sheet =
        zorvanta::LayOutSheet(panelSweep->panels, options.size, zorvanta::DefaultColumns(options.values.size()));
    Put("result.json", "{\"panels\":" + std::to_string(options.values.size()) + ",\"sheet\":" +
                           SheetJson(sheet, false) + "}");
    return static_cast<int>(options.values.size());
}

// Runs panel `n` of the sweep begun (each panel the run of "zorvanta-batch -L VALUE", without the report): its
// picture in its frame in the output panel.pixels, for the page to put on the sheet as the panels come. Returns 0,
// or 1 when there is no such panel.
int zv_sweep_panel(int n)
{
    if (!panelSweep || n < 0 || static_cast<std::size_t>(n) >= panelSweep->panels.size()) return 1;
    zorvanta::SweepOptions one = panelSweep->options;
    one.values = {panelSweep->options.values[static_cast<std::size_t>(n)]};
    one.sameScale = false;
    std::vector<zorvanta::SweepPanel> ran = zorvanta::RunSweep(one);
    zorvanta::SweepPanel& panel = panelSweep->panels[static_cast<std::size_t>(n)];
    panel = std::move(ran.front());
    ExplainPanel(panel, *panelSweep);
    outputs.clear();
    Put("panel.pixels", FramedPanel(&panel, panelSweep->options.size.width, panelSweep->options.size.height));
    return 0;
}

// The sheet of the sweep begun laid out from its panels, its layout in the output result.json. With the same scale
// the panels are all run here, and the sheet's pictures are in the output sheet.pixels (else the page has each
// panel's from zv_sweep_panel). Returns 0, or 1 when no sweep was begun.
int zv_sweep_sheet()
{
    if (!panelSweep) return 1;
    outputs.clear();
    std::vector<zorvanta::SweepPanel>& panels = panelSweep->panels;
    if (panelSweep->options.sameScale) {
        panels = zorvanta::RunSweep(panelSweep->options);
        for (zorvanta::SweepPanel& panel : panels) ExplainPanel(panel, *panelSweep);
    }
    const zorvanta::Sheet& sheet = panelSweep->sheet.emplace(
        zorvanta::LayOutSheet(panels, panelSweep->options.size, zorvanta::DefaultColumns(panels.size())));
    if (panelSweep->options.sameScale) Put("sheet.pixels", SheetPixels(sheet));
    Put("result.json", "{\"panels\":" + std::to_string(panels.size()) + ",\"sheet\":" + SheetJson(sheet) + "}");
    return 0;
}

// The last sheet laid out as the batch runner's --sweep LIST --sheet FILE.svg writes it, in the output sheet.svg:
// made only when the page asks for it (to save it). Returns 0, or 1 when no sheet was laid out.
int zv_sweep_svg()
{
    if (!panelSweep || !panelSweep->sheet) return 1;
    outputs.clear();
    Put("sheet.svg", zorvanta::EncodeSvgSheet(*panelSweep->sheet));
    return 0;
}

}  // extern "C"
