// A double as the shortest text that reads back as the same double, in the form std::to_chars(first, last, value)
// gives it: the fewer characters of fixed ("0.00125") and scientific ("1.25e-05", with an exponent of two digits
// at least), fixed on a tie. Older standard libraries (the libc++ of clang 14, which the
// WebAssembly build uses) have no std::to_chars for double; there the same text is found through printf's
// correctly rounded digits.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zorvanta {

// The same text as std::to_chars's shortest form, made with snprintf and strtod: the fewest significant digits
// whose correctly rounded value reads back as `value`.
inline std::string ShortestDoubleByPrintf(double value)
{
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    char scientific[40];
    for (int precision = 0; precision <= 17; ++precision) {
        std::snprintf(scientific, sizeof scientific, "%.*e", precision, value);
        if (std::strtod(scientific, nullptr) == value) break;
    }
    // The digits and the exponent of the scientific form: [-]D[.DDD]e[+-]XX.
    const std::string text = scientific;
    const bool negative = text[0] == '-';
    const std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (text[i] != '.') digits += text[i];
    const int exponent = std::atoi(text.c_str() + e + 1);
    std::string fixed = negative ? "-" : "";
    const int count = static_cast<int>(digits.size());
    if (exponent >= 0) {
        if (count <= exponent + 1) {
            // A whole number: its exact digits, as to_chars writes them (not the shortest digits and zeros).
            char whole[400];
            std::snprintf(whole, sizeof whole, "%.0f", value);
            fixed = whole;
        } else {
            fixed += digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                     digits.substr(static_cast<std::size_t>(exponent + 1));
        }
    } else {
        fixed += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return fixed.size() <= text.size() ? fixed : text;
}

// Writes the shortest text of `value` at `first` (room for 32 characters is always enough); returns its end.
inline char* ShortestDouble(char* first, char* last, double value)
{
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    return std::to_chars(first, last, value).ptr;
#else
    const std::string text = ShortestDoubleByPrintf(value);
    if (static_cast<std::size_t>(last - first) < text.size()) return last;
    std::memcpy(first, text.data(), text.size());
    return first + text.size();
#endif
}

}  // namespace zorvanta
