// Stepping L.
#include "app/l_steps.h"

#include <limits>

#include "arithmetic/whole_number.h"

namespace zorvanta {

// Computes the text of the stepped L; text that does not convert gives nullopt.
std::optional<std::string> SteppedL(const std::string& text, std::int32_t delta)
{
    const auto value = TextToInteger(text);
    if (!value) return std::nullopt;
    // The sum is taken in 64 bits so it cannot overflow before clamping: 2147483647 plus 1 stays
    // 2147483647.
    const std::int64_t next = std::int64_t{*value} + delta;
    const std::int64_t low = std::numeric_limits<std::int32_t>::min();
    const std::int64_t high = std::numeric_limits<std::int32_t>::max();
    return std::to_string(next < low ? low : next > high ? high : next);
}

}  // namespace zorvanta
