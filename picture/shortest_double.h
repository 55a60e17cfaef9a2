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
// whose correctly rounded value reads back as `value`, found in some five tries.
inline std::string ShortestDoubleByPrintf(double value)
{
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    char scientific[40];
    const auto readsBack = [&](int precision) {
        std::snprintf(scientific, sizeof scientific, "%.*e", precision, value);
        return std::strtod(scientific, nullptr) == value;
    };
    // The fewest digits that read back. Seventeen always do. More digits, correctly rounded, never lie farther
    // from the value than fewer do, so where the doubles on either side are equally far away, a text that reads
    // back stays one with more digits, and a search by halves finds the fewest.
    int exponent2 = 0;
    if (std::frexp(std::fabs(value), &exponent2) == 0.5) {
        // A power of two: the double below is nearer than the one above. Each precision in turn, and where the
        // correctly rounded digits fall below the value, out of reach, the same number of digits one unit higher,
        // which may still read back.
        for (int precision = 0; !readsBack(precision); ++precision) {
            if (std::fabs(std::strtod(scientific, nullptr)) > std::fabs(value)) continue;
            const std::string below = scientific;
            char* const e = std::strchr(scientific, 'e');
            char* digit = e - 1;
            for (; digit >= scientific && (*digit == '9' || *digit == '.'); --digit)
                if (*digit == '9') *digit = '0';
            if (digit >= scientific && *digit != '-') {
                ++*digit;
            } else {
                // 9.99e+XX went up to 1.00e+(XX+1).
                *(digit + 1) = '1';
                std::snprintf(e + 1, sizeof scientific - static_cast<std::size_t>(e + 1 - scientific), "%+03d",
                              std::atoi(e + 1) + 1);
            }
            if (std::strtod(scientific, nullptr) == value) break;
            std::memcpy(scientific, below.c_str(), below.size() + 1);
        }
    } else {
        int low = 0, high = 16;  // high reads back; every precision below low does not
        while (low < high) {
            const int middle = (low + high) / 2;
            if (readsBack(middle)) high = middle;
            else low = middle + 1;
        }
        readsBack(high);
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
