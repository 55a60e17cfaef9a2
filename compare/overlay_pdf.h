// The overlay as a one-page PDF file through cairo: the ghost in its colour, the arrows, then the picture drawn as
// its own PDF file draws it, its white left out so that what lies under it shows, save under its numbers' cells.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "compare/compare.h"
#include "picture/safe_file.h"

namespace zorvanta {

std::optional<std::string> SaveOverlayPdf(const Picture& picture, const Picture& ghost,
                                          const std::vector<MoveArrow>& arrows, const std::string& path,
                                          const FileCalls& calls = FileCalls::System());

}  // namespace zorvanta
