// Start-up of the program: its command line, then the window.
#pragma once

#include <QStringList>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "input/input_source.h"

namespace zorvanta {

// The one application id of the desktop entry, the icon and the metainfo.
inline constexpr const char* kApplicationId = "org.zorvanta.Zorvanta";

// Settles the command line (the program first, without Qt's own options) before any window exists: prints the
// help or the version (status 0), refuses a usage error or a folder that cannot be entered with a message on
// `err` (status 2), or holds the folder open as `folder` (none without one: the current directory). Returns the
// exit status when the program ends here; nothing when the window is to start, with `watch` set from --watch.
// `raw` is the same command line as bytes, as the program was given it (its folder's name need not be UTF-8).
std::optional<int> SettleCommandLine(const QStringList& arguments, bool& watch, std::optional<FolderInput>& folder,
                                     std::ostream& out, std::ostream& err, const std::vector<std::string>& raw = {});

// Creates the main window kvpForm1 from its design, shows it maximized and runs the event loop until the
// application is told to end; then destroys the window. With `watch`, the window starts with re-run on save on;
// with `folder`, it works there (otherwise in the current directory). Needs the application object. Returns the
// loop's exit code.
int RunApplication(bool watch = false, std::optional<FolderInput> folder = std::nullopt);

}  // namespace zorvanta
