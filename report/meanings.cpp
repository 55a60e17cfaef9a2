// The Russian texts' meanings and the report's code page.
#include "report/meanings.h"

namespace zorvanta {
namespace {

// Windows-1251's upper half, 0x80 to 0xBF; 0xC0 to 0xFF are А to я in order.
constexpr char16_t kUpperHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// Writes one to three bytes, so cp must not exceed 0xFFFF; there is no four-byte form. 0x0410
// becomes 0xD0 0x90: 0xC0 | 0x10, then 0x80 | 0x10.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Strips spaces only, not tabs or line ends. The result views the caller's bytes, so it must not
// outlive them.
std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

// The codes stand in the table's order, so that MessageOf is an index.
static_assert([] {
    // Runs at compile time: a row out of step with the enum stops the build instead of giving the
    // wrong message.
    for (std::size_t n = 0; n < kMessages.size(); ++n)
        if (static_cast<std::size_t>(kMessages[n].code) != n) return false;
    return true;
}());

const std::vector<RussianText>& RussianTexts()
{
    // Copied from kMessages once, at the first call; later calls return the same vector.
    static const std::vector<RussianText> texts(kMessages.begin(), kMessages.end());
    return texts;
}

std::string MessageMeaning(MessageCode code, std::string_view russian)
{
    const Message& message = MessageOf(code);
    const std::string_view text = Trimmed(russian);
    const std::string_view start = Trimmed(message.russian);
    // What follows the fixed start, such as "57" after "i=". A text that does not begin with the
    // start leaves this empty, and the bare English meaning is returned.
    std::string_view rest = text.substr(0, start.size()) == start ? text.substr(start.size()) : std::string_view{};
    std::string meaning = message.english;
    // The report-failure box: the system's reason, then the sentence that the program goes on.
    if (code == MessageCode::ReportNotWritten) {
        const std::string_view goesOn = MessageText(MessageCode::GoesOn);
        if (rest.ends_with(goesOn)) {
            // With the closing sentence cut off, only the system's reason is left. It is trimmed
            // because the trimmed start left its blank in rest, while the English start ends with
            // its own.
            rest.remove_suffix(goesOn.size());
            return meaning + std::string(Trimmed(rest)) + " " + MessageOf(MessageCode::GoesOn).english;
        }
    }
    return meaning + std::string(rest);
}

std::optional<MessageCode> MessageCodeOf(std::string_view russian)
{
    const std::string_view text = Trimmed(russian);
    std::optional<MessageCode> found;
    std::size_t longest = 0;
    for (const Message& message : kMessages) {
        const std::string_view start = Trimmed(message.russian);
        // The longest start must win because one text can begin another: RebuiltPointBox's opens
        // with the whole of RebuiltPoint's. An empty text matches nothing.
        if (start.size() > longest && text.starts_with(start)) found = message.code, longest = start.size();
    }
    return found;
}

std::string EnglishMeaning(std::string_view russian)
{
    const std::optional<MessageCode> code = MessageCodeOf(russian);
    return code ? MessageMeaning(*code, russian) : std::string();
}

std::string FromCp1251(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the ASCII test
        // below.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) out += ch;
        else if (c < 0xC0) AppendUtf8(out, kUpperHalf[c - 0x80]);
        else AppendUtf8(out, 0x0410 + (c - 0xC0));
    }
    return out;
}

bool IsValidUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The number of continuation bytes the lead byte calls for. 0xC0 and 0xC1 could only start
        // overlong forms, and 0xF5 up would pass U+10FFFF, so they get -1, as does a stray
        // continuation byte.
        const int extra = c < 0x80                  ? 0
                          : c >= 0xC2 && c <= 0xDF ? 1
                          : c >= 0xE0 && c <= 0xEF ? 2
                          : c >= 0xF0 && c <= 0xF4 ? 3
                                                   : -1;
        // i + extra is the sequence's last index, so a character cut off at the end fails before
        // s[i + k] is read.
        if (extra < 0 || (extra > 0 && i + extra >= s.size())) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        // Overlong three-byte forms and surrogates are not valid.
        if (extra == 2) {
            const auto c1 = static_cast<unsigned char>(s[i + 1]);
            if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0)) return false;
        }
        if (extra == 3) {
            const auto c1 = static_cast<unsigned char>(s[i + 1]);
            // After 0xF0, a second byte below 0x90 is overlong; after 0xF4, one from 0x90 up lies
            // beyond U+10FFFF.
            if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90)) return false;
        }
        i += extra + 1;
    }
    return true;
}

std::string ReportLineToUtf8(std::string_view bytes)
{
    // UTF-8 is tried first because FromCp1251 accepts any bytes. Windows-1251 "То" is 0xD2 0xEE,
    // and 0xEE is no continuation byte, so it is decoded.
    if (IsValidUtf8(bytes)) return std::string(bytes);
    return FromCp1251(bytes);
}

bool IsReportProblemLine(std::string_view utf8)
{
    // Matching by the start lets a line carry a number or other text after it; headings do not
    // count.
    for (const Message& message : kMessages)
        if (message.kind == MessageKind::ReportLine && Trimmed(utf8).starts_with(Trimmed(message.russian)))
            return true;
    return false;
}

}  // namespace zorvanta
