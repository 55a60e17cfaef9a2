// Reading a sweep's list of L.
#include "sweep/sweep_list.h"

#include <algorithm>
#include <charconv>

#include "text/file_name_text.h"

namespace zorvanta {
namespace {

// Parses into 64 bits and then checks the range, so 2147483648 is read whole and refused by the
// comparison. A leading '+' is taken off first because from_chars does not accept one. Empty text
// and trailing characters, as in "12x", are refused.
bool WholeNumber(std::string_view text, std::int64_t& value)
{
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= INT32_MIN && value <= INT32_MAX;
}

std::string TooMany() { return "a sheet holds at most " + std::to_string(kMaxSweepPanels) + " values of L"; }

}  // namespace

std::variant<std::vector<std::int32_t>, std::string> ParseSweepList(std::string_view text)
{
    std::vector<std::int32_t> values;
    if (text.find(':') != std::string_view::npos) {
        // 64 bits, so that to - from cannot overflow even across the whole 32-bit range.
        std::int64_t bounds[3];
        std::string_view rest = text;
        for (int n = 0; n < 3; ++n) {
            // The third part takes all that is left, so "1:2:3:4" fails on "3:4".
            const std::size_t colon = n < 2 ? rest.find(':') : std::string_view::npos;
            if (n < 2 && colon == std::string_view::npos) return "FROM:TO:STEP needs three whole numbers";
            if (!WholeNumber(rest.substr(0, colon), bounds[n]))
                return QuotedFileName(rest.substr(0, colon)) + " is not a whole number";
            if (n < 2) rest.remove_prefix(colon + 1);
        }
        const auto [from, to, step] = bounds;
        if (step == 0) return "the STEP of FROM:TO:STEP cannot be 0";
        // When FROM equals TO, a STEP of either sign passes and gives one value.
        if ((to - from) != 0 && ((to - from) > 0) != (step > 0))
            return "a STEP of " + std::to_string(step) + " never goes from " + std::to_string(from) + " to " +
                   std::to_string(to);
        // "0:10:4" gives 0, 4, 8. The 64-bit value can step past INT32_MAX without wrapping, so
        // the loop ends.
        for (std::int64_t value = from; step > 0 ? value <= to : value >= to; value += step) {
            // Checked before adding: 64 values pass, and a huge range stops at the 65th.
            if (values.size() == kMaxSweepPanels) return TooMany();
            values.push_back(static_cast<std::int32_t>(value));
        }
        return values;
    }
    std::string_view rest = text;
    while (true) {
        const std::size_t comma = rest.find(',');
        std::int64_t value = 0;
        // Empty text or a trailing comma, as in "1,", leaves an empty part, which is refused here.
        if (!WholeNumber(rest.substr(0, comma), value))
            return QuotedFileName(rest.substr(0, comma)) + " is not a whole number";
        if (values.size() == kMaxSweepPanels) return TooMany();
        // Each value is one panel, named on the sheet by its L: a value named twice would make two of one.
        if (std::find(values.begin(), values.end(), value) != values.end())
            return std::to_string(value) + " is named twice";
        values.push_back(static_cast<std::int32_t>(value));
        // Must come before remove_prefix: npos + 1 wraps to 0, and the last value would be read
        // again.
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return values;
}

}  // namespace zorvanta
