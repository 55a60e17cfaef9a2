// File names in messages: every message is one line of UTF-8, whatever bytes the name holds.
#pragma once

#include <string>
#include <string_view>

namespace zorvanta {

// The name between double quotes. Bytes that do not form UTF-8 are written as \xNN, control characters as \n, \t,
// \r or \xNN, and a backslash as \\; every other character stands as it is.
std::string QuotedFileName(std::string_view name);

// Any text by the same rule, without the quotes: what every line that the programs print passes through, so that
// it stays one line of valid UTF-8 and no control character reaches a terminal.
std::string EscapedText(std::string_view text);

}  // namespace zorvanta
