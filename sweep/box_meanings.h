// What the program's boxes say, in English, for the L sweep's panels.
#pragma once

#include <optional>
#include <string>

namespace zorvanta {

// The English meaning of a box's text (UTF-8), for the boxes in Russian; none for a text already in English or
// one the program does not show.
std::optional<std::string> EnglishMeaning(const std::string& boxText);

}  // namespace zorvanta
