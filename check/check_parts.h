// The checker's parts: the trace of the run's readers through both files, the findings on one file, and the
// parts that turn the records of the points, the commands and the run into diagnostics. Internal to check/.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/check.h"
#include "input/input_trace.h"
#include "report/messages.h"
#include "run/headless_host.h"

namespace zorvanta {

class InputSource;
struct Picture;
struct Workspace;

namespace check {

// One read of a reader, as the trace saw it: small, as a file at full capacity gives some ten thousand. A token's
// bytes lie in the file as they are; a rest of a line is kept beside (the reader drops lone CRs from it).
struct Event {
    std::uint64_t offset = 0;
    std::uint32_t size = 0;  // a token's bytes
    std::uint32_t rest = 0;  // a rest of a line: 1 + its index among the file's rests; 0 for a number
    bool found = true;
    bool real = false;
    bool valued = false;  // the read returned (a conversion that ended the run leaves it false)
    double value = 0.0;
};

// A record as the reader read and judged it: its reads are events [first, end).
struct RecordTrace {
    RecordKind kind = RecordKind::Title;
    RecordRule rule = RecordRule::Open;
    std::uint32_t first = 0;
    std::uint32_t end = 0;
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
    std::vector<RecordTrace> records;

    // Reads the file of `input` once.
    void Read(const InputSource& input, const std::string& fileName);
    // The bytes as the run reads them: none for a file that could not be opened.
    std::optional<std::string> ForTheRun() const;
    // The bytes a read took.
    std::string_view Bytes(const Event& e) const;
    Position At(std::uint64_t offset) const;
    // The byte at offset, or -1 past the end.
    int Byte(std::uint64_t offset) const;
};

// Follows the run's reader through both files.
class Tracer : public InputTrace {
public:
    FileTrace points;
    FileTrace commands;

    void Opened(const std::string& name, bool opened, int errorNumber) override;
    void Token(std::uint64_t offset, std::string_view bytes, bool found, bool real) override;
    void Value(double value) override;
    void RestOfLine(std::uint64_t offset, std::string_view bytes) override;
    void Record(RecordKind kind) override;
    void Settled(RecordRule rule) override;
    // Closes the last record of each file once the run is over.
    void Finish();

private:
    FileTrace* current_ = &points;
};

// A box the run showed, put down to the stage and the command it came in.
struct HostEvent {
    RunStage stage;
    std::int32_t k;  // the command, in RunStage::Command
    BoxKind kind;
    std::string text;
};

// What the run carried out in memory showed.
struct RunLog {
    RunStage stage = RunStage::Points;
    std::int32_t k = 0;
    std::vector<HostEvent> events;

    std::string ErrorBox() const;
};

std::string Quoted(std::string_view s);

// The diagnostics being written, with the notes that give the meaning of the Russian texts.
class Diagnostics {
public:
    explicit Diagnostics(std::vector<Diagnostic>& out) : out_(out) {}

    void Add(const std::string& file, Position at, Severity severity, std::string text);
    // A note: the report line (its bytes) that the run writes, and what it means.
    void ReportLine(const std::string& file, Position at, std::string_view bytes);
    void Box(const std::string& file, Position at, MessageCode box);
    // A note: the heading the report gives the section of `what` ("points"), and what it means.
    void Heading(const std::string& file, const char* what, MessageCode heading);

private:
    std::vector<Diagnostic>& out_;
};

// What every part works with.
struct CheckContext {
    Diagnostics out;
    CheckResult& result;
    bool keepValues = true;
    std::string folder;    // where the files were looked for; empty for files in memory
    std::string errorBox;  // the run's error box, if it showed one
};

// A number read, with its place.
struct Token {
    const Event* event = nullptr;
    Position at;
    std::string_view bytes;
    std::int32_t Whole() const { return event && event->valued ? static_cast<std::int32_t>(event->value) : 0; }
    bool Found() const { return event && event->found; }
};

// The findings on one file that do not depend on what its records mean.
class FileChecker {
public:
    FileChecker(const FileTrace& f, CheckContext& cx) : f_(f), cx_(cx) {}

    Position At(std::uint64_t offset) const { return f_.At(offset); }
    const FileTrace& File() const { return f_; }

    // Missing, not a regular file, unreadable or empty; false when there is nothing more to say about the file.
    bool Shape(const char* emptyMeans);
    // The numbers of a record, each recorded and, unless the record's first number reads 0 (an end record,
    // whose numbers the run does not use), said how it was taken; a number beyond the range of a double is an
    // error.
    std::vector<Token> Numbers(const RecordTrace& record);
    // A rest of a line cut at 80 bytes: the bytes that the line had up to its end.
    void RestCut(const Event& e, const std::string& what);
    // The first read of a record whose rule is ListEnd: a missing end record, one the reader only takes as 0,
    // or text after it. `list` is "point" or "command", `asZero` what the reader takes the token as.
    void ListEnd(const Token& first, const char* list, const char* asZero);
    // The tokens of a record that lie on later lines than its first: a short line whose record took the next
    // line's numbers.
    void SameLine(const std::vector<Token>& tokens, const std::string& record, std::size_t needs);

private:
    Token Take(const Event& e, bool quiet);
    // The first token byte after the line that holds offset, before the end of the file or the end mark.
    std::optional<std::uint64_t> TextAfterLine(std::uint64_t offset) const;

    const FileTrace& f_;
    CheckContext& cx_;
};

// Where the point list ended, for the command file's part.
struct PointListEnd {
    Position at;
    bool known = false;
};

// A command as the reader took it.
struct CommandRead {
    Token Cmd, i1, i2, i3;
};

// The point file: its shape and every record. Fills pointsRead.
PointListEnd CheckPointFile(const FileTrace& f, CheckContext& cx);
// The command file: its shape and every record, checked against the points `ws` holds. Fills pointsBuilt and
// gives the commands read, by place k from 1.
std::vector<CommandRead> CheckCommandFile(const FileTrace& f, CheckContext& cx, const Workspace& ws,
                                          const PointListEnd& pointListEnd);
// The L box and how the run's commands and drawing faulted.
void CheckRun(const RunLog& log, const std::vector<CommandRead>& commands, const Workspace& ws,
              const std::string& lText, CheckContext& cx);
// The far points that make the picture's extent, and the counts. Fills pointsDrawn.
void Summarise(const Picture& picture, const std::vector<CommandRead>& commands, const Workspace& ws,
               CheckContext& cx);

}  // namespace check
}  // namespace zorvanta
