// Whether the window can have a display, settled before the application object is made: Qt aborts the program
// when its platform cannot open one. No toolkit here.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zorvanta {

// The line to print (without its program name) when the platform the arguments (-platform NAME, -platform=NAME)
// or QT_QPA_PLATFORM choose needs a display that the environment does not name; none when one may be opened or
// the platform needs none (offscreen, minimal, vnc, ...). Without a platform chosen, X11 or Wayland is tried.
std::optional<std::string> MissingDisplay(const std::vector<std::string>& arguments);

}  // namespace zorvanta
