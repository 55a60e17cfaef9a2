// What the text reader took, for a second reading that explains the first: where each token, rest of a line and
// value came from. A run reads with no trace; a trace set for the current thread is handed to every reader that
// opens a file while it is set. Without one the reader only tests a null pointer per read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zorvanta {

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
