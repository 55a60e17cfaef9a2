// How the reader takes one number token: as it is written, or as something else that it looks like.
#pragma once

#include <string>
#include <string_view>

namespace zorvanta {

enum class Taking {
    AsWritten,   // the value it shows
    Malformed,   // not of the number form: the value of its leading digits, unsigned (text reads as 0)
    OutOfRange,  // a whole number beyond 32 bits: -2147483648 or 2147483647 by its sign
    HexWrapped,  // a hexadecimal whole number above 7FFFFFFF: its 32 bits as a signed number
    Underflow,   // a real number too small for a double: 0 or a denormal
    Overflow,    // a real number too large for a double: the run ends with the error box
    Missing,     // no token: the end of the file (or the end mark) came first; reads as 0
};

// The taking of a token that the reader took as a whole number (real = false) or a real one, and the value the
// run uses (the reader's own; not used for Overflow).
Taking TakingOf(std::string_view token, bool real, double value);

// What a token that is not taken as written turns into, in words: `"-5,5" reads as 5: the minus sign is lost, and
// ",5" is ignored`. Empty for AsWritten and Missing.
std::string DescribeTaking(std::string_view token, bool real, Taking taking, double value);

// A value as the diagnostics write it: whole values without a point, others with up to 17 significant digits.
std::string NumberText(double value);

}  // namespace zorvanta
