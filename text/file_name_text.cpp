// File names in messages.
#include "text/file_name_text.h"

#include <cstdint>
#include <cstring>

namespace zorvanta {
namespace {

// The length of the UTF-8 sequence at `pos` (1 to 4), or 0 when the bytes there are not one: a stray continuation
// byte, a cut sequence, an overlong form, a surrogate or a code point beyond U+10FFFF.
std::size_t SequenceLength(std::string_view s, std::size_t pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    const std::uint8_t lead = byte(pos);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint32_t code = 0;
    // C0 and C1 could only begin overlong two-byte forms and leads above F4 only codes beyond
    // U+10FFFF, so neither gets a length; the mask keeps the lead's own bits of the code.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07;
    else return 0;
    // Must come before the loop, which reads up to pos + length - 1 without a bounds check.
    if (pos + length > s.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        code = (code << 6) | (byte(pos + i) & 0x3F);
    }
    // E0 80 AF decodes to 0x2F, below 0x800, so it is overlong; two bytes need no such test, since
    // lead C2 already gives at least 0x80.
    if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

void Hex(std::string& out, std::uint8_t byte)
{
    constexpr const char* kDigits = "0123456789ABCDEF";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
}

// With `backslash` false a backslash stays single, so a literal backslash and n in the input reads
// the same as an escaped newline.
std::string Escaped(std::string_view name, bool backslash)
{
    std::string out;
    out.reserve(name.size());
    for (std::size_t pos = 0; pos < name.size();) {
        const std::size_t length = SequenceLength(name, pos);
        const auto byte = static_cast<std::uint8_t>(name[pos]);
        if (length == 0) {
            // Only this one byte is escaped and the scan resumes at the next, so a bad lead does
            // not swallow good text: D0 followed by "a" gives \xD0a.
            Hex(out, byte);
            ++pos;
            continue;
        }
        if (length == 1) {
            switch (byte) {
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\\': out += backslash ? "\\\\" : "\\"; break;
            default:
                if (byte < 0x20 || byte == 0x7F) Hex(out, byte);
                else out += static_cast<char>(byte);
            }
        } else if (length == 2 && byte == 0xC2 && static_cast<std::uint8_t>(name[pos + 1]) < 0xA0) {
            // The C1 control characters U+0080 to U+009F.
            Hex(out, byte);
            Hex(out, static_cast<std::uint8_t>(name[pos + 1]));
        } else {
            out.append(name.substr(pos, length));
        }
        pos += length;
    }
    return out;
}

}  // namespace

std::string QuotedFileName(std::string_view name) { return '"' + EscapedText(name) + '"'; }

std::string EscapedText(std::string_view text) { return Escaped(text, true); }

std::string TerminalText(std::string_view line) { return Escaped(line, false); }

// `error` is an errno value; the folder is escaped and quoted, while the system's reason is
// appended as strerror gives it.
std::string CannotWorkInFolderText(std::string_view folder, int error)
{
    return "cannot work in the folder " + QuotedFileName(folder) + ": " + std::strerror(error);
}

}  // namespace zorvanta
