// The English meaning of a Russian text that the program showed in a box or wrote into the report, as it is read
// back, and the report's code page decoded for reading on a UTF-8 desktop.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/messages.h"

namespace zorvanta {

using RussianTextKind = MessageKind;
using RussianText = Message;

// Every such text, in the order the table of docs/formats.md gives them (kMessages).
const std::vector<RussianText>& RussianTexts();

// The meaning of one text as the program shows it (UTF-8), read back without its code: MessageMeaning of the
// message that MessageCodeOf finds; empty when none is. A box the run showed carries its code (RunBox::code).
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
