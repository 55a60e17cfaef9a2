// The run's own files.
#include "run/run_files.h"

#include "input/command_file.h"
#include "input/point_file.h"
#include "output/report.h"
#include "platform/bmp_file.h"
#include "platform/file_identity.h"

namespace zorvanta {

std::optional<std::string> RunFileOf(const std::string& path, bool withPictureFile)
{
    for (const char* name : {kPointFileName, kCommandFileName, kReportFileName})
        if (SameFile(path, name)) return std::string(name);
    if (withPictureFile && SameFile(path, kPictureFileName)) return std::string(kPictureFileName);
    return std::nullopt;
}

}  // namespace zorvanta
