// The values of L of a sweep, as the command line gives them: "L1,L2,..." or "FROM:TO:STEP".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorvanta {

// A sheet holds at most this many panels.
inline constexpr std::size_t kMaxSweepPanels = 64;

// The values in their order, or the reason the list is refused (a sentence without its full stop). Whole numbers
// only, each within the 32-bit range, none twice; "FROM:TO:STEP" counts from FROM towards TO in steps of STEP (not 0, and
// pointing from FROM to TO), TO itself included when a step lands on it.
std::variant<std::vector<std::int32_t>, std::string> ParseSweepList(std::string_view text);

}  // namespace zorvanta
