// Loads the PNG and PDF writers (picture_files/module.h) for the batch runner, only when it writes such a file.
#pragma once

#include <optional>
#include <string>

#include "picture_files/module.h"
#include "sweep/sheet_files_module.h"

namespace zorvanta {

// The writers of the module beside the running program, or in the folders where it is installed relative to it;
// never from the current folder or a folder named by the environment. Null when none can be loaded, with the
// reason in `error`. The module stays loaded for the program's life.
// A module file that is no regular file or is cut short of what its headers map is not loaded: loading it would
// end the program (a pipe would hold it for ever).
const PictureFileWriters* LoadPictureFileWriters(std::string& error);
// The L sweep's PNG, PDF and GIF writers, from the same module, found the same way.
const SweepSheetWriters* LoadSweepSheetWriters(std::string& error);

// Why the file at `path` cannot be loaded as a module, if it cannot: not a regular file, no 64-bit ELF header, or
// shorter than a part its headers name.
std::optional<std::string> CheckModuleFile(const std::string& path);

}  // namespace zorvanta
