// The text-to-whole-number conversion.
#include "arithmetic/whole_number.h"

namespace zorvanta {
namespace {

// Turns text into a 32-bit whole number, or says why it cannot. ScanWholeNumber reads a sign, a
// radix prefix and then digits through DigitValue, which gives -1 for a character outside the
// radix and so ends the digit loop. TextToInteger skips leading spaces, hands over the rest and
// keeps only an Ok result.
int DigitValue(char c, int radix)
{
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    return d < radix ? d : -1;
}

}  // namespace

WholeNumberScan ScanWholeNumber(std::string_view text)
{
    using Status = WholeNumberScan::Status;
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';

    int radix = 10;
    if (pos < text.size() && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X')) {
        radix = 16;
        ++pos;
    } else if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        radix = 16;
        pos += 2;
    }

    // Accumulate in 64 bits and stop counting once past anything 32 bits can hold.
    constexpr std::uint64_t kCap = std::uint64_t{1} << 40;
    std::uint64_t magnitude = 0;
    std::size_t digits = 0;
    while (pos < text.size()) {
        const int d = DigitValue(text[pos], radix);
        if (d < 0) break;
        // Below 2^40 one more step stays under 2^44, so 64 bits cannot overflow. Past the cap the
        // value freezes but scanning goes on, so a stray character later in a long number still
        // makes it Malformed.
        if (magnitude < kCap) magnitude = magnitude * radix + d;
        ++digits;
        ++pos;
    }

    WholeNumberScan scan;
    // A bare sign or prefix has no digits, and "12a" stops at the "a" with value 12; both are
    // Malformed.
    if (digits == 0 || pos != text.size()) {
        scan.status = Status::Malformed;
        scan.value = magnitude > 2147483647u ? 2147483647 : static_cast<std::int32_t>(magnitude);
        return scan;
    }
    if (radix == 16) {
        if (magnitude > 0xFFFFFFFFu) {
            scan.status = Status::OutOfRange;
            scan.value = negative ? INT32_MIN : INT32_MAX;
            return scan;
        }
        // The 32 bits as a signed number; a "-" negates it (with the wrap of 32-bit arithmetic).
        std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
        // "$FFFFFFFF" gives -1, and "-$FFFFFFFF" wraps round to 1.
        if (negative) bits = 0u - bits;
        scan.status = Status::Ok;
        scan.value = static_cast<std::int32_t>(bits);
        return scan;
    }
    // The negative side reaches one further, so "-2147483648" is Ok while "2147483648" is
    // OutOfRange.
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    if (magnitude > limit) {
        scan.status = Status::OutOfRange;
        scan.value = negative ? INT32_MIN : INT32_MAX;
        return scan;
    }
    scan.status = Status::Ok;
    // Negating in 64 bits lets 2147483648 become -2147483648 without overflow.
    scan.value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                          : static_cast<std::int32_t>(magnitude);
    return scan;
}

std::optional<std::int32_t> TextToInteger(std::string_view text)
{
    std::size_t blanks = 0;
    while (blanks < text.size() && text[blanks] == ' ') ++blanks;
    // For a text of blanks alone this passes an empty view, which scans as Malformed.
    const WholeNumberScan scan = ScanWholeNumber(text.substr(blanks));
    if (scan.status != WholeNumberScan::Status::Ok) return std::nullopt;
    return scan.value;
}

std::string NotAnIntegerMessage(std::string_view text)
{
    return "''" + std::string(text) + "'' is not a valid integer value";
}

}  // namespace zorvanta
