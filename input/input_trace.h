// What the text reader took, for a second reading that explains the first: where each token, rest of a line and
// value came from. A run reads with no trace; a trace set for the current thread is handed to every reader that
// opens a file while it is set. Without one the reader only tests a null pointer per read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zorvanta {

// The records the readers read, each told before its first read.
enum class RecordKind : std::uint8_t {
    Title,         // the first line of either file
    Point,         // a point: its number, x, y, z and label
    FirstCommand,  // the first command: Cmd and i1
    Command,       // a later command: Cmd, i1, i2, and i3 for command 2
};

// The rule that settled a record, told once the reader has judged it. A record that is never settled ended the
// run inside it (a number beyond the range of a double).
enum class RecordRule : std::uint8_t {
    Open,               // not settled
    Used,               // entered in its table
    Rebuilt,            // entered, building a point that an earlier command built
    ListEnd,            // its first number is 0: the list ends, and nothing after it is read
    FileEnded,          // the file ends before the line after it, so it is not used
    TableFull,          // read after the last command the table holds, and not used
    BadPointNumber,     // a point number outside 1 to Npmax: the fatal stop
    BadCommandKind,     // Cmd is neither 1 nor 2: the fatal stop
    BadI1,              // i1 is not a point of the point file: the fatal stop
    BadI2,              // the same for i2
    BadI3,              // the same for i3
    UnbuiltBasePoint,   // i2 was not built by an earlier command: the fatal stop
    UnbuiltSecondBase,  // the same for i3
};

class InputTrace {
public:
    virtual ~InputTrace() = default;
    // A reader opened `name`; `opened` is false when it could not be, and then errorNumber says why.
    virtual void Opened(const std::string& name, bool opened, int errorNumber) = 0;
    // A number read: the token's first byte at `offset` in the file and its bytes, or no token (the end of the
    // file or the end mark at `offset`). `real` tells ReadReal from ReadInteger. Called before the token is
    // converted, so that a conversion that ends the run leaves its token traced.
    virtual void Token(std::uint64_t offset, std::string_view bytes, bool found, bool real) = 0;
    // The value the read gave, after Token.
    virtual void Value(double value) = 0;
    // A rest of a line read from `offset`: the bytes taken.
    virtual void RestOfLine(std::uint64_t offset, std::string_view bytes) = 0;
    // A record of `kind` begins with the next read.
    virtual void Record(RecordKind kind) = 0;
    // The reader judged the record last begun by `rule`.
    virtual void Settled(RecordRule rule) = 0;
};

// Hands `trace` to the readers opened on this thread while the scope lasts.
class InputTraceScope {
public:
    explicit InputTraceScope(InputTrace* trace);
    ~InputTraceScope();
    InputTraceScope(const InputTraceScope&) = delete;
    InputTraceScope& operator=(const InputTraceScope&) = delete;

private:
    InputTrace* previous_;
};

// The trace set for this thread, or null.
InputTrace* CurrentInputTrace();

}  // namespace zorvanta
