// The findings on one file that do not depend on what its records mean.
#include <cerrno>
#include <cstring>

#include "check/check_parts.h"
#include "check/token_reading.h"
#include "input/input_text.h"
#include "report/file_kind.h"

namespace zorvanta::check {
namespace {

// " in FOLDER" for a file's message; nothing for files in memory.
std::string In(const std::string& folder) { return folder.empty() ? std::string() : " in " + folder; }

}  // namespace

// Tests opened, readable and not empty in that order; each failure adds one error and returns
// false. What is found in the bytes themselves is only a warning or a note, and the result stays
// true.
bool FileChecker::Shape(const char* emptyMeans)
{
    Diagnostics& out = cx_.out;
    const std::string& folder = cx_.folder;
    if (!f_.opened) {
        if (f_.kind != 0)
            out.Add(f_.name, {}, Severity::Error,
                    f_.name + " is " + FileKind(f_.kind) + ", not a regular file: the run reads it as a missing file");
        else if (f_.error == ENOENT)
            out.Add(f_.name, {}, Severity::Error, "no " + f_.name + In(folder));
        else
            out.Add(f_.name, {}, Severity::Error, f_.name + In(folder) + " cannot be opened: " + std::strerror(f_.error));
        return false;
    }
    if (!f_.readable) {
        out.Add(f_.name, {}, Severity::Error, f_.name + In(folder) + " cannot be read: " + std::strerror(f_.error));
        return false;
    }
    if (f_.bytes.empty()) {
        out.Add(f_.name, {}, Severity::Error, f_.name + " is empty: " + emptyMeans);
        return false;
    }
    // Lines ended by CR alone, and the end mark.
    int loneCr = 0;
    std::uint64_t firstCr = 0;
    // The count goes up only for a CR with no LF behind it, and firstCr keeps the first such
    // place: in 1 CR 2 CR 3 CR LF the offsets 1 and 3 count, giving loneCr = 2 and firstCr = 1.
    for (std::size_t i = 0; i < f_.bytes.size(); ++i) {
        if (f_.bytes[i] == '\r' && f_.Byte(i + 1) != '\n' && loneCr++ == 0) firstCr = i;
    }
    if (loneCr > 0)
        out.Add(f_.name, At(firstCr), Severity::Warning,
                std::to_string(loneCr) + (loneCr == 1 ? " line ends" : " lines end") +
                    " in CR alone: the reader ends a line only at LF (or CR LF), so it reads them as one line");
    const std::size_t mark = f_.bytes.find(kEndMark);
    if (mark != std::string::npos) {
        // The set needs its explicit length because it starts with a NUL: built from the plain
        // literal it would be empty, and the mark itself would count as text. The 9 takes in the
        // literal's own closing NUL, a harmless repeat.
        const bool more = f_.bytes.find_first_not_of(std::string("\0\t\n\v\f\r \x1a", 9), mark) != std::string::npos;
        out.Add(f_.name, At(mark), more ? Severity::Warning : Severity::Note,
                std::string("an end mark (byte 26, Ctrl-Z): the reader reads no number after it") +
                    (more ? "; the text after it is not read" : ""));
    }
    return true;
}

std::vector<Token> FileChecker::Numbers(const RecordTrace& record)
{
    std::vector<Token> tokens;
    const Event* first = nullptr;
    for (std::uint32_t n = record.first; n < record.end; ++n) {
        const Event& e = f_.events[n];
        if (e.rest) continue;
        if (!first) first = &e;
        // The record's first number decides for the whole record, itself included: when it reads
        // as 0, Take adds no warnings. ListEnd has its own message for a malformed token read as
        // 0, which would otherwise be reported twice.
        tokens.push_back(Take(e, first->valued && first->value == 0));
    }
    // Take gives no message for Overflow, so the error comes from here, and the quiet flag does
    // not hold it back.
    for (const Token& x : tokens)
        if (x.Found() && !x.event->valued)
            cx_.out.Add(f_.name, x.at, Severity::Error,
                        Quoted(x.bytes) + " is beyond the range of a double: the run ends with the error box " +
                            Quoted(cx_.errorBox));
    return tokens;
}

Token FileChecker::Take(const Event& e, bool quiet)
{
    const std::string_view bytes = f_.Bytes(e);
    Token t{&e, At(e.offset), bytes};
    const Taking taking = !e.found ? Taking::Missing : !e.valued ? Taking::Overflow : TakingOf(bytes, e.real, e.value);
    const std::size_t limit = e.real ? kRealTokenLimit : kWholeTokenLimit;
    const int next = f_.Byte(e.offset + bytes.size());
    // Full length alone proves nothing, since a number may be exactly `limit` bytes long. Only a
    // further token byte right behind it shows a cut.
    const bool cut = e.found && bytes.size() == limit && IsTokenByte(next);
    // Recorded before the quiet test, so the values also hold the numbers of a record that starts
    // with 0.
    if (cx_.keepValues)
        cx_.result.values.push_back(
            ReadValue{f_.name, t.at.line, t.at.column, std::string(bytes), e.real, taking, cut, e.value});
    if (quiet) return t;
    if (taking != Taking::AsWritten && taking != Taking::Missing && taking != Taking::Overflow)
        cx_.out.Add(f_.name, t.at, Severity::Warning, DescribeTaking(bytes, e.real, taking, e.value));
    if (cut)
        cx_.out.Add(f_.name, t.at, Severity::Warning,
                    "a number token is cut at " + std::to_string(limit) + " bytes: the reader takes " + Quoted(bytes) +
                        ", and the rest begins the next number");
    return t;
}

void FileChecker::RestCut(const Event& e, const std::string& what)
{
    if (f_.Bytes(e).size() < kRestOfLineLimit) return;
    std::size_t length = 0;
    // Measures the line anew from the file's bytes, as the event holds only what was taken. A lone
    // CR neither ends the line nor counts: ab CR cd CR LF has length 4.
    for (std::uint64_t i = e.offset; i < f_.bytes.size(); ++i) {
        const char c = f_.bytes[i];
        if (c == '\n' || c == kEndMark || (c == '\r' && f_.Byte(i + 1) == '\n')) break;
        if (c != '\r') ++length;
    }
    if (length > kRestOfLineLimit)
        cx_.out.Add(f_.name, At(e.offset), Severity::Warning,
                    what + " is " + std::to_string(length) + " bytes long: the reader takes the first 80 and skips the rest");
}

void FileChecker::ListEnd(const Token& first, const char* list, const char* asZero)
{
    // Expects the first token of the record that ended the list: missing, or read as 0. The cases
    // exclude each other, so at most one warning results. The 0 given to TakingOf has no influence
    // on whether the token is malformed.
    if (!first.Found()) {
        cx_.out.Add(f_.name, first.at, Severity::Warning,
                    std::string("no end record (a line \"0\"): the ") + list + " list ends at the end of the file");
    } else if (TakingOf(first.bytes, false, 0) == Taking::Malformed) {
        cx_.out.Add(f_.name, first.at, Severity::Warning,
                    std::string("the ") + list + " list ends here: the reader takes " + Quoted(first.bytes) + " as " +
                        asZero + ", the end record, and reads nothing after it");
    } else if (const auto after = TextAfterLine(first.event->offset)) {
        cx_.out.Add(f_.name, At(*after), Severity::Warning,
                    "text after the end record (line " + std::to_string(first.at.line) + ") is not read");
    }
}

std::optional<std::uint64_t> FileChecker::TextAfterLine(std::uint64_t offset) const
{
    // The scan starts behind the next LF, so what shares the end record's line is passed over: for
    // 0 note LF 5 and offset 0 it begins at the 5.
    const std::size_t lf = f_.bytes.find('\n', offset);
    if (lf == std::string::npos) return std::nullopt;
    for (std::size_t i = lf + 1; i < f_.bytes.size(); ++i) {
        const int c = f_.Byte(i);
        if (c == kEndMark) return std::nullopt;
        if (IsTokenByte(c)) return i;
    }
    return std::nullopt;
}

void FileChecker::SameLine(const std::vector<Token>& tokens, const std::string& record, std::size_t needs)
{
    for (std::size_t n = 1; n < tokens.size(); ++n) {
        if (!tokens[n].Found()) return;
        if (tokens[n].at.line != tokens[0].at.line) {
            cx_.out.Add(f_.name, tokens[0].at, Severity::Warning,
                        record + " has " + std::to_string(n) + (n == 1 ? " number" : " numbers") + " on line " +
                            std::to_string(tokens[0].at.line) + " and needs " + std::to_string(needs) +
                            ": the reader takes the rest from line " + std::to_string(tokens[n].at.line) + " (" +
                            Quoted(tokens[n].bytes) + ")");
            return;
        }
    }
}

}  // namespace zorvanta::check
