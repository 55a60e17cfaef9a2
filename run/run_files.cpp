// The run's own files.
#include "run/run_files.h"

#include "input/command_file.h"
#include "input/point_file.h"
#include "picture/bmp_file.h"
#include "picture/file_identity.h"
#include "picture/file_name_text.h"
#include "report/report.h"

#include <filesystem>

namespace zorvanta {

std::optional<std::string> RunFileOf(const std::string& path, bool withPictureFile)
{
    for (const char* name : {kPointFileName, kCommandFileName, kReportFileName})
        if (SameFile(path, name)) return std::string(name);
    if (withPictureFile && SameFile(path, kPictureFileName)) return std::string(kPictureFileName);
    return std::nullopt;
}

std::optional<std::string> RefusedPictureFile(const std::string& path)
{
    const auto own = RunFileOf(path, false);
    if (!own) return std::nullopt;
    std::error_code ignored;
    const std::filesystem::path full = std::filesystem::absolute(path, ignored);
    return "Cannot create file " + QuotedFileName(full.empty() ? path : full.string()) + ". It is the run's own file " +
           *own;
}

}  // namespace zorvanta
