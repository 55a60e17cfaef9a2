// The files a run reads and writes in the current folder, which no picture may be saved over.
#pragma once

#include <optional>
#include <string>

namespace zorvanta {

class InputSource;

// The run's own file that `path` stands for, compared as files (SameFile), not as names: "Axyz.txt", "Cmd.txt" or
// "Otvet.txt", and "OtvetBMP.bmp" too when `withPictureFile`. None when it is none of them.
std::optional<std::string> RunFileOf(const std::string& path, bool withPictureFile);
// The same for a run on `input`: its files in the input's folder. None for an input in memory, which has no files.
std::optional<std::string> RunFileOf(const std::string& path, bool withPictureFile, const InputSource& input);

// The error's message when a picture is to be saved as `path` and that is one of the run's own files (RunFileOf,
// without "OtvetBMP.bmp"): "Cannot create file "PATH". It is the run's own file NAME", the path absolute and
// quoted as every file name in a message.
std::optional<std::string> RefusedPictureFile(const std::string& path);
// The same for a run on `input`.
std::optional<std::string> RefusedPictureFile(const std::string& path, const InputSource& input);

}  // namespace zorvanta
