// The L keys' step (Up and Down by 1, Page Up and Page Down by 10, the wheel) from the L text as the run reads it:
// "0x10" is 16, so Up gives 17. A text the run cannot read is said, not stepped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvanta {

struct LStep {
    // The next L's text, written as a run would want it typed (decimal); none when the text is no whole number the
    // run reads, and so nothing to step from.
    std::optional<std::string> text;
    // Why the step did not go as asked, in one line: the run's own words on a text it cannot read (and, past 32
    // bits, that it is), or that L stopped at its end. Empty when it went.
    std::string why;
};

// `text` read as the run reads L (arithmetic/whole_number.h), moved by `delta` and kept within 32 bits.
LStep StepL(std::string_view text, std::int32_t delta);

}  // namespace zorvanta
