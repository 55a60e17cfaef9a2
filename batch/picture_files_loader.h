// Loads the PNG and PDF writers (picture_files/module.h) for the batch runner, only when it writes such a file.
#pragma once

#include <optional>
#include <string>

#include "picture_files/module.h"
#include "compare/overlay_module.h"
#include "sweep/sheet_files_module.h"

namespace zorvanta {

// The PNG and PDF writers. Each loads its module at its first call: the PNG writer its own module
// (zorvanta-png-file.so, libpng only), or the module with every writer (zorvanta-picture-files.so, cairo) where the
// PNG module is not there at all; the PDF writer the module with every writer. A module is taken from beside the
// running program, or from the folders where it is installed relative to it; never from the current folder or a
// folder named by the environment, and it stays loaded for the program's life. A writer whose module cannot be
// loaded makes no file and answers as a failed save, its message naming the file and the reason.
// A module file that is no regular file or is cut short of what its headers map is not loaded: loading it would
// end the program (a pipe would hold it for ever). The result is never null; `error` is left empty.
const PictureFileWriters* LoadPictureFileWriters(std::string& error);
// The L sweep's PNG, PDF and GIF writers, from the module with every writer, found the same way; null when it cannot
// be loaded, with the reason in `error`.
const SweepSheetWriters* LoadSweepSheetWriters(std::string& error);
// The overlay's PDF writer, from the module with every writer, found the same way; null when it cannot be loaded,
// with the reason in `error`.
const OverlayFileWriters* LoadOverlayFileWriters(std::string& error);

// Why the file at `path` cannot be loaded as a module, if it cannot: not a regular file, no 64-bit ELF header, or
// shorter than a part its headers name.
std::optional<std::string> CheckModuleFile(const std::string& path);

}  // namespace zorvanta
