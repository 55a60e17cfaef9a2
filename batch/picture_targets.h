// The picture files named on the batch runner's command line, checked before the run reads or writes anything.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zorvanta {

class InputSource;

// A picture file as an option names it: "--svg", "picture.svg". The name "-" is standard output.
struct PictureTarget {
    std::string option;
    std::string path;
};

// The usage error of the targets, if any: a target that is one of the run's own files in the input's folder
// (RunFileOf; "OtvetBMP.bmp" only with `bmp`), or one file, or standard output, named by two options.
std::optional<std::string> CheckPictureTargets(const std::vector<PictureTarget>& targets, bool bmp,
                                               const InputSource& input);

}  // namespace zorvanta
