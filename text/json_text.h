// Text as a JSON string, for the programs' JSON outputs (the checker's findings, the page's module, the tests' word
// lists): one writer, so that every JSON the programs make escapes alike.
#pragma once

#include <string>
#include <string_view>

namespace zorvanta {

// `utf8` between double quotes, a double quote and a backslash escaped with a backslash and every control character
// below U+0020 as \u00XX; every other byte as it stands (the caller gives UTF-8).
std::string JsonString(std::string_view utf8);

}  // namespace zorvanta
