// The checker.
#include "check/check.h"

#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#include "construction/commands.h"
#include "input/command_file.h"
#include "input/input_source.h"
#include "input/input_text.h"
#include "input/input_trace.h"
#include "input/point_file.h"
#include "picture/bitmap.h"
#include "picture/picture.h"
#include "run/headless_host.h"
#include "report/file_kind.h"
#include "report/meanings.h"
#include "report/report_lines.h"
#include "workspace/workspace.h"

namespace zorvanta {
namespace {

// One read of a reader, as the trace saw it: small, as a file at full capacity gives some ten thousand. A token's
// bytes lie in the file as they are; a rest of a line is kept beside (the reader drops lone CRs from it).
struct Event {
    std::uint64_t offset = 0;
    std::uint32_t size = 0;   // a token's bytes
    std::uint32_t rest = 0;   // a rest of a line: 1 + its index among the file's rests; 0 for a number
    bool found = true;
    bool real = false;
    bool valued = false;  // the read returned (a conversion that ended the run leaves it false)
    double value = 0.0;
};

struct Position {
    int line = 1;
    int column = 1;
};

// One input file as the checker read it, once, and every read of the run's reader in it, in order. The run reads
// these very bytes, so that what is explained is what the run read even when the file changes meanwhile.
struct FileTrace {
    std::string name;
    bool opened = false;  // a regular file, read
    bool traced = false;  // the run's reader opened it
    int error = 0;        // why it could not be opened, or read
    mode_t kind = 0;      // the st_mode of a file that is there but is not a regular one
    bool readable = true;
    std::string bytes;
    std::vector<std::uint64_t> lineStarts{0};
    std::vector<Event> events;
    std::vector<std::string> rests;

    // Reads the file of `input` once.
    void Read(const InputSource& input, const std::string& fileName)
    {
        name = fileName;
        InputFileBytes whole = ReadWhole(input, fileName);
        opened = whole.found;
        error = whole.error;
        kind = whole.kind;
        readable = !whole.found || whole.error == 0;
        bytes = std::move(whole.bytes);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (bytes[i] == '\n') lineStarts.push_back(i + 1);
        // A point record is five reads a line, a command at most four.
        events.reserve(5 * lineStarts.size() + 8);
    }
    // The bytes as the run reads them: none for a file that could not be opened.
    std::optional<std::string> ForTheRun() const
    {
        if (!opened) return std::nullopt;
        return bytes;
    }

    // The bytes a read took.
    std::string_view Bytes(const Event& e) const
    {
        if (e.rest) return rests[e.rest - 1];
        return std::string_view(bytes).substr(e.offset, e.size);
    }

    Position At(std::uint64_t offset) const
    {
        const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
        const std::uint64_t start = *(after - 1);
        return Position{static_cast<int>(after - lineStarts.begin()), static_cast<int>(offset - start) + 1};
    }
    // The byte at offset, or -1 past the end.
    int Byte(std::uint64_t offset) const
    {
        return offset < bytes.size() ? static_cast<unsigned char>(bytes[offset]) : -1;
    }
};

// Follows the run's reader through both files.
class Tracer : public InputTrace {
public:
    FileTrace points;
    FileTrace commands;

    void Opened(const std::string& name, bool, int) override
    {
        current_ = name == points.name ? &points : &commands;
        current_->traced = true;
    }
    void Token(std::uint64_t offset, std::string_view bytes, bool found, bool real) override
    {
        Event& e = current_->events.emplace_back();
        e.offset = offset;
        e.size = static_cast<std::uint32_t>(bytes.size());
        e.found = found;
        e.real = real;
    }
    void Value(double value) override
    {
        Event& e = current_->events.back();
        e.valued = true;
        e.value = value;
    }
    void RestOfLine(std::uint64_t offset, std::string_view bytes) override
    {
        FileTrace& f = *current_;
        f.rests.emplace_back(bytes);
        Event& e = f.events.emplace_back();
        e.rest = static_cast<std::uint32_t>(f.rests.size());
        e.offset = offset;
    }

private:
    FileTrace* current_ = &points;
};

using Stage = RunStage;

struct HostEvent {
    Stage stage;
    std::int32_t k;  // the command, in Stage::Command
    BoxKind kind;
    std::string text;
};

// What the run carried out in memory showed, each box put down to the stage and the command it came in.
struct RunLog {
    Stage stage = Stage::Points;
    std::int32_t k = 0;
    std::vector<HostEvent> events;

    std::string ErrorBox() const
    {
        for (const HostEvent& e : events)
            if (e.kind == BoxKind::Error) return e.text;
        return {};
    }
};

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// " in FOLDER" for a file's message; nothing for files in memory.
std::string In(const std::string& folder) { return folder.empty() ? std::string() : " in " + folder; }

// The diagnostics being written, with the notes that give the meaning of the Russian texts.
class Diagnostics {
public:
    explicit Diagnostics(std::vector<Diagnostic>& out) : out_(out) {}

    void Add(const std::string& file, Position at, Severity severity, std::string text)
    {
        out_.push_back(Diagnostic{file, at.line, at.column, severity, std::move(text)});
    }
    // A note: the report line (its bytes) that the run writes, and what it means.
    void ReportLine(const std::string& file, Position at, std::string_view bytes)
    {
        const std::string line = ReportLineToUtf8(bytes);
        Add(file, at, Severity::Note, "Otvet.txt gets the line " + Quoted(line) + ", meaning " + Quoted(EnglishMeaning(line)));
    }
    void Box(const std::string& file, Position at, std::string_view text)
    {
        Add(file, at, Severity::Note, "the box " + Quoted(text) + " means " + Quoted(EnglishMeaning(text)));
    }

private:
    std::vector<Diagnostic>& out_;
};

// A number read, with its place.
struct Token {
    const Event* event = nullptr;
    Position at;
    std::string_view bytes;
    std::int32_t Whole() const { return event && event->valued ? static_cast<std::int32_t>(event->value) : 0; }
};

class FileChecker {
public:
    FileChecker(const FileTrace& f, Diagnostics& out, CheckResult& result, bool keepValues)
        : f_(f), out_(out), result_(result), keepValues_(keepValues) {}

    Position At(std::uint64_t offset) const { return f_.At(offset); }

    // Missing, not a regular file, unreadable or empty; false when there is nothing more to say about the file.
    // `folder` is where it was looked for.
    bool Shape(const char* emptyMeans, const std::string& folder)
    {
        if (!f_.opened) {
            if (f_.kind != 0)
                out_.Add(f_.name, {}, Severity::Error,
                         f_.name + " is " + FileKind(f_.kind) + ", not a regular file: the run reads it as a missing file");
            else if (f_.error == ENOENT)
                out_.Add(f_.name, {}, Severity::Error, "no " + f_.name + In(folder));
            else
                out_.Add(f_.name, {}, Severity::Error,
                         f_.name + In(folder) + " cannot be opened: " + std::strerror(f_.error));
            return false;
        }
        if (!f_.readable) {
            out_.Add(f_.name, {}, Severity::Error,
                     f_.name + In(folder) + " cannot be read: " + std::strerror(f_.error));
            return false;
        }
        if (f_.bytes.empty()) {
            out_.Add(f_.name, {}, Severity::Error, f_.name + " is empty: " + emptyMeans);
            return false;
        }
        // Lines ended by CR alone, and the end mark.
        int loneCr = 0;
        std::uint64_t firstCr = 0;
        for (std::size_t i = 0; i < f_.bytes.size(); ++i) {
            if (f_.bytes[i] == '\r' && f_.Byte(i + 1) != '\n' && loneCr++ == 0) firstCr = i;
        }
        if (loneCr > 0)
            out_.Add(f_.name, At(firstCr), Severity::Warning,
                     std::to_string(loneCr) + (loneCr == 1 ? " line ends" : " lines end") +
                         " in CR alone: the reader ends a line only at LF (or CR LF), so it reads them as one line");
        const std::size_t mark = f_.bytes.find(kEndMark);
        if (mark != std::string::npos) {
            const bool more = f_.bytes.find_first_not_of(std::string("\0\t\n\v\f\r \x1a", 9), mark) != std::string::npos;
            out_.Add(f_.name, At(mark), more ? Severity::Warning : Severity::Note,
                     std::string("an end mark (byte 26, Ctrl-Z): the reader reads no number after it") +
                         (more ? "; the text after it is not read" : ""));
        }
        return true;
    }

    // Records the value; says how a token was taken unless `quiet` (the numbers of an end record, which the run
    // does not use).
    Token Take(const Event& e, bool quiet = false)
    {
        const std::string_view bytes = f_.Bytes(e);
        Token t{&e, At(e.offset), bytes};
        const Taking taking = !e.found ? Taking::Missing : !e.valued ? Taking::Overflow : TakingOf(bytes, e.real, e.value);
        const std::size_t limit = e.real ? kRealTokenLimit : kWholeTokenLimit;
        const int next = f_.Byte(e.offset + bytes.size());
        const bool cut = e.found && bytes.size() == limit && IsTokenByte(next);
        if (keepValues_)
            result_.values.push_back(ReadValue{f_.name, t.at.line, t.at.column, std::string(bytes), e.real, taking, cut, e.value});
        if (quiet) return t;
        if (taking != Taking::AsWritten && taking != Taking::Missing && taking != Taking::Overflow)
            out_.Add(f_.name, t.at, Severity::Warning, DescribeTaking(bytes, e.real, taking, e.value));
        if (cut)
            out_.Add(f_.name, t.at, Severity::Warning,
                     "a number token is cut at " + std::to_string(limit) + " bytes: the reader takes " +
                         Quoted(bytes) + ", and the rest begins the next number");
        return t;
    }

    // A rest of a line cut at 80 bytes: the bytes that the line had up to its end.
    void RestCut(const Event& e, const std::string& what)
    {
        if (f_.Bytes(e).size() < kRestOfLineLimit) return;
        std::size_t length = 0;
        for (std::uint64_t i = e.offset; i < f_.bytes.size(); ++i) {
            const char c = f_.bytes[i];
            if (c == '\n' || c == kEndMark || (c == '\r' && f_.Byte(i + 1) == '\n')) break;
            if (c != '\r') ++length;
        }
        if (length > kRestOfLineLimit)
            out_.Add(f_.name, At(e.offset), Severity::Warning,
                     what + " is " + std::to_string(length) + " bytes long: the reader takes the first 80 and skips the rest");
    }

    // The first token byte after the line that holds offset, before the end of the file or the end mark.
    std::optional<std::uint64_t> TextAfterLine(std::uint64_t offset) const
    {
        const std::size_t lf = f_.bytes.find('\n', offset);
        if (lf == std::string::npos) return std::nullopt;
        for (std::size_t i = lf + 1; i < f_.bytes.size(); ++i) {
            const auto c = static_cast<unsigned char>(f_.bytes[i]);
            if (c == kEndMark) return std::nullopt;
            if (c > 32) return i;
        }
        return std::nullopt;
    }

    // The tokens of a record that lie on later lines than its first: a short line whose record took the next
    // line's numbers.
    void SameLine(const std::vector<Token>& tokens, const std::string& record, std::size_t needs)
    {
        for (std::size_t n = 1; n < tokens.size(); ++n) {
            if (!tokens[n].event || !tokens[n].event->found) return;
            if (tokens[n].at.line != tokens[0].at.line) {
                out_.Add(f_.name, tokens[0].at, Severity::Warning,
                         record + " has " + std::to_string(n) + (n == 1 ? " number" : " numbers") + " on line " +
                             std::to_string(tokens[0].at.line) + " and needs " + std::to_string(needs) +
                             ": the reader takes the rest from line " + std::to_string(tokens[n].at.line) + " (" +
                             Quoted(tokens[n].bytes) + ")");
                return;
            }
        }
    }

    const FileTrace& f_;
    Diagnostics& out_;
    CheckResult& result_;
    bool keepValues_;
};

// A command as the reader took it.
struct CommandRead {
    Token Cmd, i1, i2, i3;
};

// Why command 1 at k faulted, in words that name its points.
std::string ExplainCommand1(const Workspace& ws, std::int32_t k)
{
    const std::int32_t i1 = ws.i1[k], i2 = ws.i2[k];
    const SpacePoint& a = ws.point[i1];
    const SpacePoint& b = ws.point[i2];
    const std::string from = "point " + std::to_string(i2);
    if (b.y == 0.0)
        return from + " lies in the plane y = 0 (through the eye), and command 1 divides by its y";
    // The walk from the base point toward the point built, as the command takes it.
    const double hy = static_cast<double>((static_cast<long double>(a.y) - b.y) / ws.Nstep);
    const double hx = static_cast<double>((static_cast<long double>(a.x) - b.x) / ws.Nstep);
    const double hz = static_cast<double>((static_cast<long double>(a.z) - b.z) / ws.Nstep);
    double xc = b.x, yc = b.y, zc = b.z;
    for (std::int32_t step = 0; step < ws.Nstep; ++step) {
        if (yc == 0.0)
            return "the walk from point " + std::to_string(i2) + " (y = " + NumberText(b.y) + ") to point " +
                   std::to_string(i1) + " (y = " + NumberText(a.y) + ") reaches the plane y = 0 at step " +
                   std::to_string(step) + " of " + std::to_string(ws.Nstep) + ", and command 1 divides by y there";
        const double r = std::sqrt(xc * xc + yc * yc + zc * zc);
        if (ws.Ld + r == 0.0)
            return "L + r is 0 at step " + std::to_string(step) + " of the walk from point " + std::to_string(i2) +
                   " to point " + std::to_string(i1) + ": L = " + NumberText(ws.Ld) +
                   " cancels r, the distance of the walk's position from the eye";
        xc += hx;
        yc += hy;
        zc += hz;
    }
    return "the coordinates of points " + std::to_string(i2) + " and " + std::to_string(i1) +
           " or the picture position of point " + std::to_string(i2) + " give a value beyond the range of a double";
}

std::string ExplainCommand2(const Workspace& ws, std::int32_t k)
{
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
    number = 0;
    if (picture.dots.size() < 3) return;
    std::vector<std::pair<double, std::int32_t>> v;
    v.reserve(picture.dots.size());
    for (const PictureDot& d : picture.dots) v.emplace_back(alongP ? d.P : d.Q, d.number);
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    const double full = hi->first - lo->first;
    if (!(full > 0)) return;
    // Without the lowest, and without the highest.
    double secondLo = hi->first, secondHi = lo->first;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it != lo) secondLo = std::min(secondLo, it->first);
        if (it != hi) secondHi = std::max(secondHi, it->first);
    }
    const double withoutLo = hi->first - secondLo;
    const double withoutHi = secondHi - lo->first;
    if (withoutLo * 10 < full) {
        number = lo->second;
        share = withoutLo / full;
    } else if (withoutHi * 10 < full) {
        number = hi->second;
        share = withoutHi / full;
    }
}

}  // namespace

int CheckResult::Count(Severity severity) const
{
    return static_cast<int>(std::count_if(diagnostics.begin(), diagnostics.end(),
                                          [&](const Diagnostic& d) { return d.severity == severity; }));
}

CheckResult CheckFiles(const CheckOptions& options) { return CheckFiles(CurrentFolder(), options); }

CheckResult CheckFiles(const InputSource& input, const CheckOptions& options)
{
    CheckResult result;
    // Each file is read once, and the run reads those bytes: a file that changes meanwhile changes neither.
    Tracer tracer;
    tracer.points.Read(input, kPointFileName);
    tracer.commands.Read(input, kCommandFileName);
    const BytesInput read(tracer.points.ForTheRun(), tracer.commands.ForTheRun());
    RunLog log;
    HeadlessHost host(options.lText, false, options.controlSize, [&log](BoxKind kind, const std::string& text) {
        log.events.push_back({log.stage, log.k, kind, text});
    });
    auto ws = std::make_unique<Workspace>();
    Picture picture;

    // The run itself, as a press of PUSK carries it out, with the report kept in memory and the stages followed,
    // so that what the host is told can be put down to a stage and a command.
    {
        InputTraceScope scope(&tracer);
        RunOptions run;
        run.report = ReportTo::Memory;
        if (options.keepValues) run.reportBytes = &result.report;
        run.workspace = ws.get();
        run.stage = [&log](RunStage stage, std::int32_t k) {
            log.stage = stage;
            log.k = k;
        };
        RunState state;
        result.end = RunConstruction(host, read, picture, state, run);
        result.L = state.L;
    }
    // A fatal stop ends the run in the stage that read the bad file.
    const auto fatalIn = [&](Stage stage) { return result.end == RunEnd::FatalInput && log.stage == stage; };
    const std::string folder = input.Path();

    Diagnostics out(result.diagnostics);
    if (options.keepValues) result.values.reserve(tracer.points.events.size() + tracer.commands.events.size());
    static const FileTrace kNotOpened;
    const FileTrace* pointTrace = tracer.points.traced ? &tracer.points : &kNotOpened;
    const FileTrace* commandTrace = tracer.commands.traced ? &tracer.commands : &kNotOpened;
    const std::string errorBox = log.ErrorBox();
    const std::string endsWithBox = " the run ends with the error box " + Quoted(errorBox);

    // The point file.
    Position pointListEnd{};
    bool pointListEndKnown = false;
    if (pointTrace != &kNotOpened) {
        FileChecker file(*pointTrace, out, result, options.keepValues);
        out.Add(kPointFileName, {}, Severity::Note,
                "Otvet.txt heads the points with " + Quoted(kPointSectionHeadingText) + ", meaning " +
                    Quoted(EnglishMeaning(kPointSectionHeadingText)));
        if (file.Shape("the run reads no point", folder)) {
            const std::vector<Event>& e = pointTrace->events;
            if (!e.empty()) file.RestCut(e[0], "the title line");
            std::vector<std::int32_t> firstLine(kNpmax + 1, 0);
            const bool fatal = fatalIn(Stage::Points);
            const std::size_t records = e.empty() ? 0 : (e.size() - 1 + 4) / 5;
            for (std::size_t r = 0; r < records; ++r) {
                const std::size_t base = 1 + 5 * r;
                const bool last = r + 1 == records;
                // The end record's numbers are not used: nothing is said of how they read.
                const bool end = last && e[base].valued && e[base].value == 0;
                std::vector<Token> t;
                for (std::size_t n = base; n < std::min(base + 4, e.size()); ++n) t.push_back(file.Take(e[n], end));
                const Token& i = t[0];
                if (i.event && !i.event->valued && i.event->found) {
                    out.Add(kPointFileName, i.at, Severity::Error, Quoted(i.bytes) + " cannot be read:" + endsWithBox);
                    break;
                }
                for (const Token& x : t)
                    if (x.event->found && !x.event->valued)
                        out.Add(kPointFileName, x.at, Severity::Error,
                                Quoted(x.bytes) + " is beyond the range of a double:" + endsWithBox);
                const std::int32_t number = i.Whole();
                if (last && number == 0) {
                    pointListEnd = i.at;
                    pointListEndKnown = true;
                    if (!i.event->found) {
                        out.Add(kPointFileName, i.at, Severity::Warning,
                                "no end record (a line \"0\"): the point list ends at the end of the file");
                    } else if (TakingOf(i.bytes, false, 0) == Taking::Malformed) {
                        out.Add(kPointFileName, i.at, Severity::Warning,
                                "the point list ends here: the reader takes " + Quoted(i.bytes) +
                                    " as point number 0, the end record, and reads nothing after it");
                    } else if (const auto after = file.TextAfterLine(i.event->offset)) {
                        out.Add(kPointFileName, file.At(*after), Severity::Warning,
                                "text after the end record (line " + std::to_string(i.at.line) + ") is not read");
                    }
                    break;
                }
                if (t.size() < 4) break;
                const std::string record = "the record of point " + std::to_string(number);
                file.SameLine(t, record, 4);
                if (last && fatal) {
                    out.Add(kPointFileName, i.at, Severity::Error,
                            "point number " + std::to_string(number) + " is out of range (1 to " +
                                std::to_string(kNpmax) + "): the run stops");
                    out.ReportLine(kPointFileName, i.at, BadPointLine(number));
                    out.Box(kPointFileName, i.at, kProgramStoppedMessage);
                    break;
                }
                if (last) {
                    out.Add(kPointFileName, i.at, Severity::Warning,
                            "no end record (a line \"0\"): the file ends after " + record +
                                ", and the run does not use it");
                    out.Box(kPointFileName, i.at, kNoPointEndMessage);
                    pointListEnd = i.at;
                    pointListEndKnown = true;
                    break;
                }
                ++result.pointsRead;
                if (number >= 1 && number <= kNpmax) {
                    if (firstLine[number] != 0)
                        out.Add(kPointFileName, i.at, Severity::Warning,
                                "point " + std::to_string(number) + " is given again (first on line " +
                                    std::to_string(firstLine[number]) + "): the run uses this one");
                    else
                        firstLine[number] = i.at.line;
                }
                if (base + 4 < e.size()) {
                    const Event& label = e[base + 4];
                    file.RestCut(label, "the label of point " + std::to_string(number));
                    const std::string_view labelBytes = pointTrace->Bytes(label);
                    if (std::any_of(labelBytes.begin(), labelBytes.end(), [](char c) { return c & 0x80; }) &&
                        IsValidUtf8(labelBytes))
                        out.Add(kPointFileName, file.At(label.offset), Severity::Warning,
                                "the label of point " + std::to_string(number) + " is UTF-8 beyond ASCII (" +
                                    Quoted(labelBytes) + "); the report is Windows-1251, so there it shows as " +
                                    Quoted(FromCp1251(labelBytes)));
                }
            }
        }
    }

    // The command file.
    std::vector<CommandRead> commands(1);  // by place k, from 1
    if (!fatalIn(Stage::Points)) {
        if (commandTrace != &kNotOpened) {
            FileChecker file(*commandTrace, out, result, options.keepValues);
            out.Add(kCommandFileName, {}, Severity::Note,
                    "Otvet.txt heads the commands with " + Quoted(kCommandSectionHeadingText) + ", meaning " +
                        Quoted(EnglishMeaning(kCommandSectionHeadingText)));
            if (file.Shape("the run reads no command, and draws nothing", folder)) {
                const std::vector<Event>& e = commandTrace->events;
                if (!e.empty()) file.RestCut(e[0], "the title line");
                const bool fatal = fatalIn(Stage::Commands);
                std::vector<std::uint8_t> built(kNpmax + 1, 0);
                std::size_t n = 1;
                std::int32_t k = 0;
                bool first = true;
                while (n < e.size()) {
                    CommandRead c;
                    const bool end = e[n].valued && e[n].value == 0;
                    c.Cmd = file.Take(e[n++], end);
                    const std::int32_t kind = c.Cmd.Whole();
                    std::vector<Token> t{c.Cmd};
                    if (n < e.size()) t.push_back(c.i1 = file.Take(e[n++], end));
                    if (!first && n < e.size()) t.push_back(c.i2 = file.Take(e[n++], end));
                    if (!first && kind == 2 && n < e.size()) t.push_back(c.i3 = file.Take(e[n++], end));
                    const bool last = n >= e.size();
                    const Position at = c.Cmd.at;
                    const std::string line = "line " + std::to_string(at.line);
                    if (last && !(fatal)) {
                        // The command that ends the reading: the end record, a full table, or the end of the file.
                        if (k == kCmdnmax) {
                            const CommandRead& lastRead = commands.back();
                            out.Add(kCommandFileName, lastRead.Cmd.at, Severity::Warning,
                                    "the command table is full: this is command " + std::to_string(kCmdnmax) +
                                        ", the last one read; the file goes on at " + line);
                            out.ReportLine(kCommandFileName, lastRead.Cmd.at, CommandTableFullLine(kCmdnmax));
                            out.Box(kCommandFileName, lastRead.Cmd.at, kCommandTableFullMessage);
                        } else if (kind == 0 && !c.Cmd.event->found) {
                            out.Add(kCommandFileName, at, Severity::Warning,
                                    "no end record (a line \"0\"): the command list ends at the end of the file");
                        } else if (kind == 0 && TakingOf(c.Cmd.bytes, false, 0) == Taking::Malformed) {
                            out.Add(kCommandFileName, at, Severity::Warning,
                                    "the command list ends here: the reader takes " + Quoted(c.Cmd.bytes) +
                                        " as command 0, the end record, and reads nothing after it");
                        } else if (kind == 0) {
                            if (const auto after = file.TextAfterLine(c.Cmd.event->offset))
                                out.Add(kCommandFileName, file.At(*after), Severity::Warning,
                                        "text after the end record (" + line + ") is not read");
                        } else {
                            out.Add(kCommandFileName, at, Severity::Warning,
                                    "no end record (a line \"0\"): the file ends after the command on " + line +
                                        ", and the run does not use it");
                            out.Box(kCommandFileName, at, kNoCommandEndMessage);
                        }
                        break;
                    }
                    ++k;
                    file.SameLine(t, "the command on " + line, first ? 2 : kind == 2 ? 4 : 3);
                    const std::int32_t i1 = c.i1.Whole(), i2 = c.i2.Whole(), i3 = c.i3.Whole();
                    const std::int32_t Np = ws->Np;
                    auto range = [&](const Token& token, const char* name, std::int32_t value) {
                        std::string text = std::string(name) + " = " + std::to_string(value) +
                                           " is not a point of Axyz.txt (1 to " + std::to_string(Np) +
                                           "): the run stops";
                        out.Add(kCommandFileName, token.at, Severity::Error, text);
                        if (value > Np && value <= kNpmax)
                            out.Add(kCommandFileName, token.at, Severity::Note,
                                    "the highest point number read from Axyz.txt is " + std::to_string(Np) +
                                        (pointListEndKnown
                                             ? "; its point list ends on line " + std::to_string(pointListEnd.line)
                                             : std::string()));
                    };
                    const bool badKind = kind < 1 || kind > 2;
                    const bool badI1 = i1 < 1 || i1 > Np;
                    const bool badI2 = k > 1 && (i2 < 1 || i2 > Np);
                    const bool badI3 = k > 1 && kind == 2 && (i3 < 1 || i3 > Np);
                    if (badKind || badI1 || badI2 || badI3) {
                        if (badKind)
                            out.Add(kCommandFileName, at, Severity::Error,
                                    "command kind " + std::to_string(kind) + " is neither 1 nor 2: the run stops");
                        else if (badI1) range(c.i1, "i1", i1);
                        else if (badI2) range(c.i2, "i2", i2);
                        else range(c.i3, "i3", i3);
                        out.ReportLine(kCommandFileName, at, BadCommandHeadLine());
                        out.Box(kCommandFileName, at, kProgramStoppedMessage);
                        break;
                    }
                    commands.push_back(c);
                    if (k > 1 && !built[i2]) {
                        out.Add(kCommandFileName, c.i2.at, Severity::Error,
                                "point " + std::to_string(i2) + " (i2) is not built by an earlier command: the run stops");
                        out.ReportLine(kCommandFileName, c.i2.at, UnbuiltBasePointLine());
                        out.Box(kCommandFileName, c.i2.at, kProgramStoppedMessage);
                        break;
                    }
                    if (k > 1 && kind == 2 && !built[i3]) {
                        out.Add(kCommandFileName, c.i3.at, Severity::Error,
                                "point " + std::to_string(i3) + " (i3) is not built by an earlier command: the run stops");
                        out.ReportLine(kCommandFileName, c.i3.at, UnbuiltSecondBasePointLine());
                        out.Box(kCommandFileName, c.i3.at, kProgramStoppedMessage);
                        break;
                    }
                    if (k > 1 && built[i1]) {
                        out.Add(kCommandFileName, c.i1.at, Severity::Warning,
                                "point " + std::to_string(i1) + " is built again: the run goes on with its new place");
                        out.ReportLine(kCommandFileName, c.i1.at, RebuiltPointLine());
                        out.Box(kCommandFileName, c.i1.at, kRebuiltPointMessage);
                    }
                    if (!built[i1]) ++result.pointsBuilt;
                    built[i1] = 1;
                    first = false;
                    if (last) break;
                }
                if (k == 0 && result.end != RunEnd::FatalInput)
                    out.Add(kCommandFileName, commandTrace->events.size() > 1 ? file.At(commandTrace->events[1].offset)
                                                                              : Position{},
                            Severity::Error, "no command is read: the run draws nothing");
            }
        }
    }
    result.commandsRead = static_cast<int>(commands.size()) - 1;

    // The run.
    const std::string withL = " (L = " + std::to_string(result.L) + ")";
    for (const HostEvent& h : log.events) {
        if (h.stage == Stage::L && h.kind == BoxKind::Error) {
            out.Add("L", {}, Severity::Error,
                    Quoted(options.lText) + " is not a whole number: the run ends with the error box " + Quoted(h.text));
        }
    }
    if (log.stage == Stage::Command && result.end != RunEnd::Drew && log.k >= 2 &&
        log.k < static_cast<std::int32_t>(commands.size())) {
        const std::int32_t k = log.k;
        const CommandRead& c = commands[k];
        const std::string which = "command " + std::to_string(ws->Cmd[k]) + " building point " + std::to_string(ws->i1[k]);
        if (result.end == RunEnd::ParallelStop) {
            const auto found = Command2Intersection(*ws, k, Evaluation::Checked);
            std::string text = which + ": the picture lines through points " + std::to_string(ws->i2[k]) + " and " +
                               std::to_string(ws->i3[k]) + " are parallel (|D| = " +
                               NumberText(found ? std::fabs(found->D) : 0.0) + ", below 1e-5)" + withL;
            for (const std::int32_t base : {ws->i1[k], ws->i2[k], ws->i3[k]})
                if (ws->point[base].y == 0.0) {
                    text += "; point " + std::to_string(base) + " lies in the plane y = 0";
                    break;
                }
            out.Add(kCommandFileName, c.Cmd.at, Severity::Error, text + ": the run stops and draws nothing");
            out.ReportLine(kCommandFileName, c.Cmd.at, ParallelLinesFirstLine(found ? std::fabs(found->D) : 0.0));
            out.ReportLine(kCommandFileName, c.Cmd.at, ParallelLinesSecondLine());
            out.Box(kCommandFileName, c.Cmd.at, kProgramStoppedMessage);
        } else if (result.end == RunEnd::ErrorBox) {
            const std::string why = ws->Cmd[k] == 1 ? ExplainCommand1(*ws, k) : ExplainCommand2(*ws, k);
            out.Add(kCommandFileName, c.Cmd.at, Severity::Error, which + " faults: " + why + withL + ";" + endsWithBox);
        }
    }
    if (log.stage == Stage::Drawing && result.end == RunEnd::ErrorBox) {
        const Position at = commands.size() > 1 ? commands[1].Cmd.at : Position{};
        std::string why = ws->Cmdn == 1 ? "only the first command builds a point, so the picture has no extent to fit"
                                        : "every built point lies at the same picture position along one axis, so "
                                          "the picture has no extent to fit";
        out.Add(kCommandFileName, at, Severity::Error, why + withL + ";" + endsWithBox);
    }

    // The summary.
    std::vector<std::uint8_t> drawn(kNpmax + 1, 0);
    for (const PictureDot& d : picture.dots)
        if (d.drawn && d.number >= 1 && d.number <= kNpmax && !drawn[d.number]++) ++result.pointsDrawn;
    if (result.end == RunEnd::Drew && ws->Cmdn >= 1) {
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
            std::snprintf(percent, sizeof percent, "%.1f%%", share * 100);
            out.Add(kCommandFileName, at, Severity::Note,
                    std::string("the picture's ") + (alongP ? "width" : "height") + " comes from point " +
                        std::to_string(number) + ", far from the rest: the others take " + percent + " of it");
        }
    }
    out.Add(kCommandFileName, {}, Severity::Note,
            std::to_string(result.pointsRead) + " points read, " + std::to_string(result.commandsRead) +
                " commands read, " + std::to_string(result.pointsBuilt) + " points built, " +
                std::to_string(result.pointsDrawn) + " points drawn, L = " + std::to_string(result.L));
    return result;
}

}  // namespace zorvanta
