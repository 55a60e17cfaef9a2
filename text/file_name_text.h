// File names in messages: every message is one line of UTF-8, whatever bytes the name holds; and the words about
// files that the programs share.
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

// A line that already holds names quoted as above, by the same rule but for the backslash, which stands as it is so
// that no name is escaped twice: the last pass of every message line before a terminal.
std::string TerminalText(std::string_view line);

// A folder that cannot be worked in, with the system's reason: "cannot work in the folder "PATH": REASON".
std::string CannotWorkInFolderText(std::string_view folder, int error);

}  // namespace zorvanta
