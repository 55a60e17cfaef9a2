// The report's number fields.
#include "report/number_fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zorvanta {
namespace {

std::string RightAlign(std::string text, std::size_t width)
{
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

std::string NonFinite(double value, std::size_t width)
{
    if (std::isnan(value)) return RightAlign("Nan", width);
    return RightAlign(value < 0 ? "-Inf" : "+Inf", width);
}

// Exact decimal digits of |value| and its decimal exponent: value = 0.d1d2d3... x 10^exponent.
// glibc prints the exact expansion of a double, so rounding decisions below are made on true digits.
struct Decimal {
    std::string digits;  // significant digits, no leading zero (empty for zero)
    int exponent = 0;    // power of ten of the first digit: value = d1.d2d3... x 10^exponent
};

Decimal ExactDecimal(double magnitude)
{
    Decimal d;
    if (magnitude == 0) return d;
    char buffer[1100];
    std::snprintf(buffer, sizeof buffer, "%.780e", magnitude);
    const char* e = std::strchr(buffer, 'e');
    for (const char* p = buffer; p < e; ++p)
        if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    d.exponent = std::atoi(e + 1);
    return d;
}

// Rounds digits to `count` significant digits, halves away from zero; returns true when a carry added a digit
// in front (the exponent then grows by one).
bool RoundDigits(std::string& digits, std::size_t count)
{
    if (digits.size() <= count) {
        digits.append(count - digits.size(), '0');
        return false;
    }
    const bool up = digits[count] >= '5';
    digits.resize(count);
    if (!up) return false;
    for (std::size_t i = count; i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
    digits.pop_back();
    return true;
}

std::string Exponent4(int exponent)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%c%04d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    return buffer;
}

// A field of 6 columns: the text from `begin` to `end`, with blanks in front of it when it is shorter, appended in
// one piece. The blanks go into the text's own buffer, which holds at least 6 bytes before `end`.
void AppendField(std::string& line, char* begin, char* end)
{
    constexpr std::ptrdiff_t kWidth = 6;
    if (end - begin < kWidth) {
        std::memset(end - kWidth, ' ', static_cast<std::size_t>(kWidth - (end - begin)));
        begin = end - kWidth;
    }
    line.append(begin, static_cast<std::size_t>(end - begin));
}

}  // namespace

void AppendIntegerField(std::string& line, std::int32_t value)
{
    char field[24];
    char* begin = field + 8;
    char* end = std::to_chars(begin, field + sizeof field, value).ptr;
    AppendField(line, begin, end);
}

std::string IntegerField(std::int32_t value)
{
    std::string field;
    AppendIntegerField(field, value);
    return field;
}

std::string BareInteger(std::int32_t value) { return std::to_string(value); }

void AppendWholeNumberField(std::string& line, double value)
{
    const double magnitude = std::fabs(value);
    if (!(magnitude < 0x1p63)) {
        line.append(WholeNumberField(value));
        return;
    }
    // The fraction is exact in a double, and its first decimal digit is 5 or more exactly when it is >= 0.5.
    const double whole = std::trunc(magnitude);
    auto rounded = static_cast<std::uint64_t>(whole);
    if (magnitude - whole >= 0.5) ++rounded;
    char field[32];
    char* begin = field + 8;
    char* end = std::to_chars(begin, field + sizeof field, rounded).ptr;
    if (std::signbit(value)) *--begin = '-';
    AppendField(line, begin, end);
}

std::string WholeNumberField(double value)
{
    if (!std::isfinite(value)) return NonFinite(value, 6);
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (magnitude < 0x1p63) {
        std::string field;
        AppendWholeNumberField(field, value);
        return field;
    }
    Decimal d = ExactDecimal(magnitude);
    if (magnitude >= 0x1p120) {
        // Exponent form: sign character, d.d, E, exponent sign, 4 digits.
        if (RoundDigits(d.digits, 2)) ++d.exponent;
        return std::string(negative ? "-" : " ") + d.digits[0] + "." + d.digits[1] + "E" + Exponent4(d.exponent);
    }
    // Already a whole number: keep 19 leading digits when they fit a signed 64-bit number, else 18, and write zeros
    // for the rest.
    std::size_t total = static_cast<std::size_t>(d.exponent) + 1;
    std::string digits = d.digits;
    digits.resize(std::max(digits.size(), std::size_t{19}), '0');
    const std::size_t keep = digits.compare(0, 19, "9223372036854775807") <= 0 ? 19 : 18;
    if (RoundDigits(digits, keep)) ++total;
    std::string text = digits + std::string(total - keep, '0');
    if (negative) text.insert(text.begin(), '-');
    return RightAlign(text, 6);
}

std::string ScientificField(double value)
{
    if (!std::isfinite(value)) return NonFinite(value, 23);
    const char sign = value < 0 ? '-' : ' ';
    Decimal d = ExactDecimal(std::fabs(value));
    if (d.digits.empty()) return " 0.00000000000000E+0000";
    if (RoundDigits(d.digits, 15)) ++d.exponent;
    return std::string(1, sign) + d.digits[0] + "." + d.digits.substr(1) + "E" + Exponent4(d.exponent);
}

}  // namespace zorvanta
