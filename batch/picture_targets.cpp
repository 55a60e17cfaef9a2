// The batch runner's picture files.
#include "batch/picture_targets.h"

#include "picture/bmp_file.h"
#include "picture/file_identity.h"
#include "run/run_files.h"
#include "text/file_name_text.h"

namespace zorvanta {

// Goes through the targets in the order given and returns at the first clash, so one message is
// told even when there are several. Each target is held against the run's own files first, then
// against the targets before it.
std::optional<std::string> CheckPictureTargets(const std::vector<PictureTarget>& targets, bool bmp,
                                               const InputSource& input)
{
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const PictureTarget& target = targets[i];
        if (target.path != "-") {
            if (const auto own = RunFileOf(target.path, bmp, input)) {
                return target.option + " " + QuotedFileName(target.path) + " is the run's own file " + *own +
                       (*own == kPictureFileName ? " (--bmp)" : "");
            }
        }
        // Looking only at earlier targets tests each pair once, (1,0), (2,0), (2,1) for three, and
        // lets the message name the options in the order given.
        for (std::size_t j = 0; j < i; ++j) {
            const PictureTarget& earlier = targets[j];
            const bool bothOutput = target.path == "-" && earlier.path == "-";
            // Exactly one of the two is "-": no clash, and "-" must not reach SameFile as a file
            // name.
            const bool oneOutput = (target.path == "-") != (earlier.path == "-");
            if (bothOutput) return earlier.option + " and " + target.option + " both write to standard output";
            if (!oneOutput && SameFile(target.path, earlier.path)) {
                return earlier.option + " and " + target.option + " name one file: " + QuotedFileName(target.path);
            }
        }
    }
    return std::nullopt;
}

}  // namespace zorvanta
