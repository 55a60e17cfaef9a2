// The sequential text reader that both input files are read with. It works on bytes: no character set, no
// conversion, bytes 128 to 255 are ordinary characters. It never reports an error: a file that cannot be
// opened reads as an empty one, and a malformed number reads as a defined value.
//
// Byte classes:
//   end mark   26 (Ctrl-Z): ends the file for number reads, SkipToNextLine and AtEnd; ReadRestOfLine passes
//              over it and reading goes on after it.
//   line end   LF, or CR directly followed by LF. A lone CR does not end a line.
//   separator  0 to 32 except 26; skipped before a number.
//   token byte 33 to 255.
//
// A file is read through a buffer of fixed size, so memory does not grow with the size of the file and only
// the part of the file that is actually read is ever fetched from the disk. A file whose bytes are in memory is
// read where it lies, with the same results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "input/input_trace.h"

namespace zorvanta {

class InputSource;

// The end mark (Ctrl-Z) and the separators, as the reader tells bytes apart (see the byte classes above).
inline constexpr char kEndMark = 26;
inline constexpr int kSeparatorTop = 32;  // bytes 0..32 other than the end mark separate tokens
// Whether byte `c` (0..255, or -1 past the end of the file) is a token byte: it continues a number token.
constexpr bool IsTokenByte(int c) { return c > kSeparatorTop; }

// Size of the read buffer; a file is fetched in pieces of this size.
inline constexpr std::size_t kInputBufferSize = 64 * 1024;
// Longest number tokens: a longer run of token bytes is cut there, and its rest begins the next token.
inline constexpr std::size_t kWholeTokenLimit = 32;
inline constexpr std::size_t kRealTokenLimit = 64;
// The most bytes both files take from the rest of a line: the title and a point's label.
inline constexpr std::size_t kRestOfLineLimit = 80;

class InputText {
public:
    InputText();
    ~InputText();
    InputText(const InputText&) = delete;
    InputText& operator=(const InputText&) = delete;

    // Opens the input file `name` of `source` (OpenInputFile). A file that cannot be opened, or is not a regular
    // file, leaves the reader not open, and every read then behaves as at the end of an empty file.
    void Open(const InputSource& source, const std::string& name);
    // The same in the current directory.
    void Open(const std::string& name);
    // Skips separators, takes one token of at most 32 bytes and converts it by the whole-number form.
    // 0 at the end of the file; a malformed token gives the value of its leading digits, unsigned; a value
    // beyond 32 bits gives -2147483648 or 2147483647 by its sign.
    std::int32_t ReadInteger();
    // Skips separators, takes one token of at most 64 bytes and converts it by the real-number form,
    // correctly rounded; "." is always the decimal point. 0.0 at the end of the file; a malformed token gives
    // its mantissa's digits run together, unsigned. A value beyond the range of a double ends the run with
    // "Floating point overflow"; one too small for a double becomes 0 or a denormal.
    double ReadReal();
    // The bytes up to the line end (left unread), the end of the file, the end mark (passed over) or `limit`
    // bytes, whichever comes first. A lone CR is dropped and not counted.
    std::string ReadRestOfLine(std::size_t limit);
    // Consumes bytes up to and including the next LF; stops before the end mark and at the end of the file.
    void SkipToNextLine();
    // True when the reader is not open, no byte is left or the next byte is the end mark. Consumes nothing.
    bool AtEnd();
    // Closes the file; does nothing when the reader is not open.
    void Close();
    bool IsOpen() const { return open_; }
    // The line of the read position, from 1: one more than the LFs consumed (a line end inside a token or a rest
    // of a line is never consumed by it).
    std::int32_t Line() const { return line_; }
    // Tell a trace where a record begins and how the reader judged it; nothing without a trace.
    void BeginRecord(RecordKind kind)
    {
        if (trace_) trace_->Record(kind);
    }
    void Settle(RecordRule rule)
    {
        if (trace_) trace_->Settled(rule);
    }

private:
    // The byte `ahead` places after the read position, or -1 when the file ends before it (ahead is 0 or 1).
    int Peek(std::size_t ahead = 0)
    {
        if (pos_ + ahead < len_) return data_[pos_ + ahead];
        return PeekSlow(ahead);
    }
    int PeekSlow(std::size_t ahead);
    void Advance() { ++pos_; }
    // The file offset of the read position.
    std::uint64_t Offset() const { return consumed_ + pos_; }
    // Makes at least `count` unread bytes available in the buffer if the file still has them.
    bool Fill(std::size_t count);
    // Skips separators and takes the next token of at most `limit` bytes into token_; false at the end.
    bool NextToken(std::size_t limit);

    int fd_ = -1;        // a file read through the buffer
    bool open_ = false;  // open on a file, or on bytes in memory
    std::unique_ptr<unsigned char[]> buffer_;
    const unsigned char* data_ = nullptr;  // the buffer, or the bytes in memory
    std::size_t pos_ = 0;  // read position in data_
    std::size_t len_ = 0;  // bytes held in data_
    std::string token_;
    std::uint64_t consumed_ = 0;    // file bytes that lay before the buffer's start
    std::int32_t line_ = 1;         // see Line()
    InputTrace* trace_ = nullptr;  // what this thread's trace scope set when the file was opened
};

}  // namespace zorvanta
