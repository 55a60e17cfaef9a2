// The names "Save picture as…" takes: one whose extension is not one of the picture kinds is refused.
#pragma once

#include <optional>
#include <string>

namespace zorvanta {

// The box's text refusing `name` when its file name has an extension that names none of the kinds (PNG, SVG,
// PDF, BMP); none when it is taken, with a kind's extension or with none (the chosen kind's is added then).
std::optional<std::string> RefusedPictureName(const std::string& name);

}  // namespace zorvanta
