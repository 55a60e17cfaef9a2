// The English meaning of every Russian text that the program shows in a box or writes into the report, and the
// report's code page decoded for reading on a UTF-8 desktop.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorvanta {

enum class RussianTextKind { Heading, ReportLine, Box };

struct RussianText {
    RussianTextKind kind;
    const char* russian;  // UTF-8; a report line's or box's fixed start, numbers and reasons may follow it
    const char* english;
};

// Every such text, in the order the table of docs/formats.md gives them.
const std::vector<RussianText>& RussianTexts();

// The meaning of one text as the program shows it (UTF-8): the entry whose Russian text starts it, with what
// follows that start appended; empty when no entry does. Blanks around the text do not count.
std::string EnglishMeaning(std::string_view russian);

// Windows-1251 bytes to UTF-8 (every byte has a character; 0x98 has none and becomes U+FFFD).
std::string FromCp1251(std::string_view bytes);
// Whether the bytes are valid UTF-8.
bool IsValidUtf8(std::string_view bytes);
// A report line for reading: as UTF-8 when its bytes are valid UTF-8 (a line whose label was written in UTF-8),
// else decoded from Windows-1251.
std::string ReportLineToUtf8(std::string_view bytes);
// Whether a report line (UTF-8) is one of the report's error or warning lines.
bool IsReportProblemLine(std::string_view utf8);

}  // namespace zorvanta
