// The run's own files.
#include "run/run_files.h"

#include <fcntl.h>

#include "input/command_file.h"
#include "input/input_source.h"
#include "input/point_file.h"
#include "picture/bmp_file.h"
#include "picture/file_identity.h"
#include "picture/file_name_text.h"
#include "report/report.h"

#include <filesystem>

namespace zorvanta {

// Tells whether a path stands for one of a run's own files, and words the refusal when a picture
// would be saved over one. The forms without an input pass a default FolderInput to the forms that
// take one. The refusal rests on the same lookup, so both agree on which files belong to the run.
std::optional<std::string> RunFileOf(const std::string& path, bool withPictureFile)
{
    return RunFileOf(path, withPictureFile, FolderInput());
}

std::optional<std::string> RunFileOf(const std::string& path, bool withPictureFile, const InputSource& input)
{
    if (input.Folder() == kNoFolder) return std::nullopt;
    // The current directory's files by their own names, as before; a held folder's through its path.
    const std::string folder = input.Folder() == AT_FDCWD ? std::string() : input.Path() + "/";
    for (const char* name : {kPointFileName, kCommandFileName, kReportFileName})
        if (SameFile(path, folder + name)) return std::string(name);
    if (withPictureFile && SameFile(path, folder + kPictureFileName)) return std::string(kPictureFileName);
    return std::nullopt;
}

std::optional<std::string> RefusedPictureFile(const std::string& path)
{
    return RefusedPictureFile(path, FolderInput());
}

std::optional<std::string> RefusedPictureFile(const std::string& path, const InputSource& input)
{
    // False leaves the picture file out: saving over "OtvetBMP.bmp" gives no refusal.
    const auto own = RunFileOf(path, false, input);
    if (!own) return std::nullopt;
    std::error_code ignored;
    // With an error code, a system failure gives an empty path instead of an exception, and the
    // message then shows the path as it was given.
    const std::filesystem::path full = std::filesystem::absolute(path, ignored);
    return "Cannot create file " + QuotedFileName(full.empty() ? path : full.string()) + ". It is the run's own file " +
           *own;
}

}  // namespace zorvanta
