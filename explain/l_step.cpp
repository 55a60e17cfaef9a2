// The step of L.
#include "explain/l_step.h"

#include <limits>

#include "arithmetic/whole_number.h"

namespace zorvanta {

// Reads the text as the run does, adds `delta` in 64 bits, clamps the sum to 32 bits and writes it
// back in decimal. A text that gives no integer leaves `text` empty and fills only `why`; a
// clamped step fills both.
LStep StepL(std::string_view text, std::int32_t delta)
{
    LStep step;
    const auto value = TextToInteger(text);
    if (!value) {
        // The run's own message; a whole number past 32 bits is one it cannot hold, and is told so.
        std::size_t blanks = 0;
        while (blanks < text.size() && text[blanks] == ' ') ++blanks;
        // Leading spaces are skipped before this scan, which only picks the wording of the
        // message.
        const bool beyond = ScanWholeNumber(text.substr(blanks)).status == WholeNumberScan::Status::OutOfRange;
        step.why = NotAnIntegerMessage(text) +
                   (beyond ? ": a whole number beyond 32 bits (-2147483648 to 2147483647), L is not stepped"
                           : ": the run reads no whole number in it, L is not stepped");
        return step;
    }
    const std::int64_t low = std::numeric_limits<std::int32_t>::min();
    const std::int64_t high = std::numeric_limits<std::int32_t>::max();
    // The sum cannot overflow in 64 bits: 2147483640 + 10 is 2147483650, which the next line
    // brings down to 2147483647.
    const std::int64_t wanted = std::int64_t{*value} + delta;
    const std::int64_t next = wanted < low ? low : wanted > high ? high : wanted;
    step.text = std::to_string(next);
    if (next != wanted)
        step.why = "L stops at " + std::to_string(next) + ", the " + (next == high ? "highest" : "lowest") +
                   " whole number of 32 bits";
    return step;
}

}  // namespace zorvanta
