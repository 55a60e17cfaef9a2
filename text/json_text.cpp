/*
 * Builds a quoted JSON string in one pass over the bytes, without checking that they form UTF-8.
 */
#include "text/json_text.h"

#include <cstdio>

namespace zorvanta {

std::string JsonString(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size() + 2);
    out += '"';
    for (const char c : utf8) {
        // Unsigned, because where char is signed the bytes from 0x80 up would compare below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

}  // namespace zorvanta
