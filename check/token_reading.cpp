// The reading of number tokens, described.
#include "check/token_reading.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "arithmetic/whole_number.h"

namespace zorvanta {
namespace {

// Plain comparisons accept any char; isdigit must not be given a negative value, which a byte
// above 127 can be as a char.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The parts of a token as the real-number form sees them, up to the first byte that does not fit.
struct RealParts {
    bool negative = false;
    // Digits on both sides of the point; fractionDigits counts those after it once more.
    std::size_t mantissaDigits = 0;
    std::size_t fractionDigits = 0;
    bool point = false;
    bool exponent = false;
    std::size_t exponentDigits = 0;
    std::size_t stop = 0;  // where the form stops; the token's size when it all fits
    bool fits = false;
};

// Walks the token once: sign, digits, point, digits, exponent. For -1.5e it ends with
// mantissaDigits 2, fractionDigits 1, exponent true, exponentDigits 0 and stop 5, and fits is
// false although the whole token was walked.
RealParts SplitReal(std::string_view token)
{
    RealParts r;
    std::size_t pos = 0;
    if (pos < token.size() && (token[pos] == '+' || token[pos] == '-')) r.negative = token[pos++] == '-';
    const bool signAlone = pos == 1 && token.size() == 1;
    while (pos < token.size() && IsDigit(token[pos])) ++pos, ++r.mantissaDigits;
    if (pos < token.size() && token[pos] == '.') {
        r.point = true;
        ++pos;
        while (pos < token.size() && IsDigit(token[pos])) ++pos, ++r.mantissaDigits, ++r.fractionDigits;
    }
    if (pos < token.size() && (token[pos] == 'E' || token[pos] == 'e')) {
        r.exponent = true;
        ++pos;
        if (pos < token.size() && (token[pos] == '+' || token[pos] == '-')) ++pos;
        while (pos < token.size() && IsDigit(token[pos])) ++pos, ++r.exponentDigits;
    }
    r.stop = pos;
    // No mantissa digit is asked for, so a lone point fits while a lone sign does not; an E needs
    // at least one digit after it.
    r.fits = !signAlone && (!r.exponent || r.exponentDigits > 0) && pos == token.size();
    return r;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string Joined(const std::vector<std::string>& parts)
{
    std::string out;
    for (std::size_t n = 0; n < parts.size(); ++n) {
        // Two parts give "a, and b"; three give "a, b, and c".
        if (n > 0) out += n + 1 == parts.size() ? ", and " : ", ";
        out += parts[n];
    }
    return out;
}

}  // namespace

std::string NumberText(double value)
{
    // Without this branch the search below would settle on 1e+05 for 100000, as one digit already
    // gives the same double.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", value);
        return text;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    // The shortest form that gives the same double.
    for (int digits = 1; digits <= 17; ++digits) {
        char shorter[40];
        std::snprintf(shorter, sizeof shorter, "%.*g", digits, value);
        // 0.1 returns at one digit. A NaN equals nothing, itself included, so it runs through the
        // whole loop and comes back in the 17-digit form.
        if (std::strtod(shorter, nullptr) == value) return shorter;
    }
    return text;
}

// Overflow is never returned: the caller has to rule it out first, as FileChecker::Take does.
Taking TakingOf(std::string_view token, bool real, double value)
{
    if (token.empty()) return Taking::Missing;
    if (real) {
        const RealParts r = SplitReal(token);
        if (!r.fits) return Taking::Malformed;
        // The bound is the smallest normal double. A tiny value is an underflow only if the
        // mantissa has a digit other than 0: 1E-400 read as 0 is one, 0E5 is not, since the 5
        // stands behind the E and is not searched.
        if (value == 0.0 || std::fabs(value) < 2.2250738585072014e-308) {
            for (const char c : token.substr(0, r.exponent ? token.find_first_of("eE") : token.size()))
                if (c >= '1' && c <= '9') return Taking::Underflow;
        }
        return Taking::AsWritten;
    }
    const WholeNumberScan scan = ScanWholeNumber(token);
    if (scan.status == WholeNumberScan::Status::Malformed) return Taking::Malformed;
    if (scan.status == WholeNumberScan::Status::OutOfRange) return Taking::OutOfRange;
    // A hexadecimal number keeps its sign only within 31 bits.
    std::size_t pos = token[0] == '+' || token[0] == '-' ? 1 : 0;
    const bool hex = pos < token.size() &&
                     (token[pos] == '$' || token[pos] == 'x' || token[pos] == 'X' ||
                      (token[pos] == '0' && pos + 1 < token.size() && (token[pos + 1] == 'x' || token[pos + 1] == 'X')));
    if (hex) {
        const bool negative = token[0] == '-';
        // $FFFFFFFF read as -1 shows no minus sign but has a negative value, so it wrapped; -$1
        // read as -1 agrees with its sign. Zero is exempt, having no sign to compare.
        if ((value < 0) != negative && value != 0) return Taking::HexWrapped;
    }
    return Taking::AsWritten;
}

std::string DescribeTaking(std::string_view token, bool real, Taking taking, double value)
{
    const std::string shown = Quoted(token);
    switch (taking) {
    case Taking::AsWritten:
    case Taking::Missing:
        return {};
    case Taking::OutOfRange:
        return shown + " is beyond the range of a whole number (-2147483648 to 2147483647): it reads as " +
               NumberText(value);
    case Taking::HexWrapped:
        return shown + " is a hexadecimal number beyond 7FFFFFFF: it wraps to " + NumberText(value);
    case Taking::Underflow:
        return shown + " is too small for a double: it reads as " + NumberText(value);
    case Taking::Overflow:
        return shown + " is beyond the range of a double";
    // The one case that goes on below the switch.
    case Taking::Malformed:
        break;
    }
    // Malformed: the leading digits run together, no sign, no exponent.
    std::vector<std::string> lost;
    std::size_t stop = 0;
    bool anyDigit = false;
    bool negative = false;
    if (real) {
        const RealParts r = SplitReal(token);
        stop = r.stop;
        anyDigit = r.mantissaDigits > 0;
        negative = r.negative;
        if (anyDigit && r.fractionDigits > 0) lost.push_back("the decimal point is dropped, so the digits run together");
        if (anyDigit && r.exponent) lost.push_back("the exponent is dropped");
    } else {
        std::size_t pos = 0;
        if (pos < token.size() && (token[pos] == '+' || token[pos] == '-')) negative = token[pos++] == '-';
        bool hex = false;
        // The prefix is stepped over before digits are looked for, so 0xZ has none, in spite of
        // its 0, and is described as not a number.
        if (pos < token.size() && (token[pos] == '$' || token[pos] == 'x' || token[pos] == 'X')) {
            hex = true;
            ++pos;
        } else if (pos + 1 < token.size() && token[pos] == '0' && (token[pos + 1] == 'x' || token[pos + 1] == 'X')) {
            hex = true;
            pos += 2;
        }
        while (pos < token.size() && (hex ? IsHexDigit(token[pos]) : IsDigit(token[pos]))) {
            anyDigit = true;
            ++pos;
        }
        stop = pos;
    }
    if (!anyDigit) return shown + " is not a number: it reads as 0";
    // When the value is 0, as for -0,5, there is no sign to lose. The other losses are already
    // listed, so this one is put in front.
    if (negative && value != 0) lost.insert(lost.begin(), "the minus sign is lost");
    if (stop < token.size()) lost.push_back(Quoted(token.substr(stop)) + " is ignored");
    std::string text = shown + " is not " + (real ? "a number" : "a whole number") + " as the reader takes them: it reads as " +
                       NumberText(value);
    // For the real token -1.5x read as 15 the list names the lost minus sign, the dropped point
    // and the ignored x, in that order.
    if (!lost.empty()) text += " (" + Joined(lost) + ")";
    return text;
}

}  // namespace zorvanta
