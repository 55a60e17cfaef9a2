// The text-to-whole-number conversion: the form shared by the L text and by the number tokens of the
// input files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvanta {

struct WholeNumberScan {
    enum class Status { Ok, Malformed, OutOfRange };
    Status status = Status::Malformed;
    // Ok: the value. OutOfRange: -2147483648 or 2147483647 by the sign. Malformed: the value of the digits
    // met before the first character that does not fit, with no sign applied (itself clamped to 2147483647).
    std::int32_t value = 0;
};

// One whole number and nothing else: at most one sign, then decimal digits in -2147483648..2147483647, or a
// hexadecimal prefix ("$", "x", "X", "0x", "0X") and 1 to 8 significant hex digits read as 32-bit signed.
WholeNumberScan ScanWholeNumber(std::string_view text);

// The L text: leading blanks, then one whole number, nothing after it. Empty when the text is not one.
std::optional<std::int32_t> TextToInteger(std::string_view text);

// The conversion's error message for a text that is not a whole number.
std::string NotAnIntegerMessage(std::string_view text);

}  // namespace zorvanta
