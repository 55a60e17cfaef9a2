// The trace of the run's readers through both files, and the diagnostics being written.
#include <algorithm>

#include "check/check_parts.h"
#include "input/input_source.h"
#include "report/meanings.h"
#include "report/report_lines.h"

namespace zorvanta::check {

// Loads an input file once, records what the run's reader does with it, and turns the places and
// texts found into diagnostics. Read fills the bytes and line starts; Tracer's calls then append
// events and records to the trace of the file last opened, and Finish closes the last records.
// Events hold offsets into the bytes, which Bytes, At and Byte resolve. Read must come before
// Opened, which tells the files apart by the name Read stored. The notes on report lines, boxes
// and headings all go out through Add.
void FileTrace::Read(const InputSource& input, const std::string& fileName)
{
    name = fileName;
    InputFileBytes whole = ReadWhole(input, fileName);
    opened = whole.found;
    error = whole.error;
    kind = whole.kind;
    // A missing file is not counted as unreadable; only one that was found and then gave an error
    // is.
    readable = !whole.found || whole.error == 0;
    bytes = std::move(whole.bytes);
    // The list already holds 0 for the first line. "a\nb\n" gives 0, 2 and 4, the last being the
    // empty line at the end.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n') lineStarts.push_back(i + 1);
    // A point record is five reads a line, a command at most four.
    events.reserve(5 * lineStarts.size() + 8);
    records.reserve(lineStarts.size() + 2);
}

std::optional<std::string> FileTrace::ForTheRun() const
{
    // An opened file that is empty gives an empty string, which differs from no file at all.
    if (!opened) return std::nullopt;
    return bytes;
}

std::string_view FileTrace::Bytes(const Event& e) const
{
    if (e.rest) return rests[e.rest - 1];
    return std::string_view(bytes).substr(e.offset, e.size);
}

Position FileTrace::At(std::uint64_t offset) const
{
    const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
    const std::uint64_t start = *(after - 1);
    return Position{static_cast<int>(after - lineStarts.begin()), static_cast<int>(offset - start) + 1};
}

int FileTrace::Byte(std::uint64_t offset) const
{
    // Without the cast a byte such as FF could come out as -1 and pass for the end of the file.
    return offset < bytes.size() ? static_cast<unsigned char>(bytes[offset]) : -1;
}

void Tracer::Opened(const std::string& name, bool, int)
{
    current_ = name == points.name ? &points : &commands;
    current_->traced = true;
}

void Tracer::Token(std::uint64_t offset, std::string_view bytes, bool found, bool real)
{
    Event& e = current_->events.emplace_back();
    e.offset = offset;
    e.size = static_cast<std::uint32_t>(bytes.size());
    e.found = found;
    e.real = real;
}

void Tracer::Value(double value)
{
    // The value belongs to the latest event, so a Token call must come before it.
    Event& e = current_->events.back();
    e.valued = true;
    e.value = value;
}

void Tracer::RestOfLine(std::uint64_t offset, std::string_view bytes)
{
    FileTrace& f = *current_;
    f.rests.emplace_back(bytes);
    Event& e = f.events.emplace_back();
    // Taken after the rest is stored, so the first rest gets 1 and 0 stays free to mean a number.
    e.rest = static_cast<std::uint32_t>(f.rests.size());
    e.offset = offset;
}

void Tracer::Record(RecordKind kind)
{
    FileTrace& f = *current_;
    const auto first = static_cast<std::uint32_t>(f.events.size());
    // A new record closes the one before, so their ranges meet: five reads from 0 make [0, 5), and
    // the next starts at 5.
    if (!f.records.empty()) f.records.back().end = first;
    f.records.push_back(RecordTrace{kind, RecordRule::Open, first, first});
}

void Tracer::Settled(RecordRule rule) { current_->records.back().rule = rule; }

void Tracer::Finish()
{
    // No later record closes the last one. Until this runs its end equals its first, and it looks
    // as if it had no reads.
    for (FileTrace* f : {&points, &commands})
        if (!f->records.empty()) f->records.back().end = static_cast<std::uint32_t>(f->events.size());
}

std::string RunLog::ErrorBox() const
{
    // The first error box counts; an empty text means there was none.
    for (const HostEvent& e : events)
        if (e.kind == BoxKind::Error) return e.text;
    return {};
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

void Diagnostics::Add(const std::string& file, Position at, Severity severity, std::string text)
{
    out_.push_back(Diagnostic{file, at.line, at.column, severity, std::move(text)});
}

void Diagnostics::ReportLine(const std::string& file, Position at, std::string_view bytes)
{
    // Converted first, so that the quoted line and the lookup of its meaning use the same UTF-8
    // text.
    const std::string line = ReportLineToUtf8(bytes);
    Add(file, at, Severity::Note, "Otvet.txt gets the line " + Quoted(line) + ", meaning " + Quoted(EnglishMeaning(line)));
}

void Diagnostics::Box(const std::string& file, Position at, MessageCode box)
{
    const std::string_view text = MessageText(box);
    Add(file, at, Severity::Note, "the box " + Quoted(text) + " means " + Quoted(MessageMeaning(box, text)));
}

void Diagnostics::Heading(const std::string& file, const char* what, MessageCode heading)
{
    const std::string_view text = MessageText(heading);
    Add(file, {}, Severity::Note,
        "Otvet.txt heads the " + std::string(what) + " with " + Quoted(text) +
            ", meaning " + Quoted(MessageMeaning(heading, text)));
}

}  // namespace zorvanta::check
