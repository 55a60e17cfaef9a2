// Loading the picture files module.
#include "batch/picture_files_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "sweep/sheet_files_module.h"

namespace zorvanta {
namespace {

// The entry `entryName` of the module, when it hands out writers of `version`.
template <typename Writers>
const Writers* LoadWriters(const char* entryName, int version, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code failed;
    const fs::path program = fs::read_symlink("/proc/self/exe", failed);
    if (failed) {
        error = "the program's own folder is unknown (" + failed.message() + ")";
        return nullptr;
    }
    const fs::path folder = program.parent_path();
    // Beside the program (the build tree), then as installed: <bindir>/../lib/zorvanta, and <libdir>/zorvanta
    // as this build installs it, should its libdir be another (a multiarch one).
    std::vector<fs::path> candidates = {folder / kPictureFilesModule,
                                        folder / "../lib/zorvanta" / kPictureFilesModule};
    const fs::path installed = folder / ZORVANTA_INSTALLED_MODULE_DIR / kPictureFilesModule;
    if (installed.lexically_normal() != candidates[1].lexically_normal()) candidates.push_back(installed);

    error.clear();
    for (const fs::path& candidate : candidates) {
        if (!fs::exists(candidate, failed)) continue;
        // The path always has a slash, so the loader takes exactly this file and searches no folder.
        void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = ::dlerror();
            error = why ? why : "cannot load " + candidate.string();
            continue;
        }
        const auto entry = reinterpret_cast<const Writers* (*)()>(::dlsym(module, entryName));
        const Writers* writers = entry ? entry() : nullptr;
        if (writers && writers->version == version) return writers;
        error = candidate.lexically_normal().string() + " is not this program's version of the module";
        ::dlclose(module);
    }
    if (error.empty()) {
        error = std::string(kPictureFilesModule) + " is neither beside the program nor in " +
                (folder / "../lib/zorvanta").lexically_normal().string();
    }
    return nullptr;
}

}  // namespace

const PictureFileWriters* LoadPictureFileWriters(std::string& error)
{
    return LoadWriters<PictureFileWriters>(kPictureFilesEntry, kPictureFilesVersion, error);
}

const SweepSheetWriters* LoadSweepSheetWriters(std::string& error)
{
    return LoadWriters<SweepSheetWriters>(kSweepSheetsEntry, kSweepSheetsVersion, error);
}

}  // namespace zorvanta
