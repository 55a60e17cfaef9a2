// Loading the picture files module.
#include "batch/picture_files_loader.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "picture/safe_file.h"
#include "sweep/sheet_files_module.h"
#include "text/file_name_text.h"

namespace zorvanta {
namespace {

// Reads `size` bytes at `offset`; false when the file has fewer.
bool ReadAt(int fd, void* out, std::size_t size, off_t offset)
{
    return ::pread(fd, out, size, offset) == static_cast<ssize_t>(size);
}

}  // namespace

std::optional<std::string> CheckModuleFile(const std::string& path)
{
    const std::string name = QuotedFileName(path);
    // Looked at before it is opened, so that a pipe in its place holds nothing up; opened without waiting too.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return name + ": " + std::strerror(errno);
    if (!S_ISREG(status.st_mode)) return name + " is not a regular file";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return name + ": " + std::strerror(errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return name + " is not a regular file";
    const auto size = static_cast<std::uint64_t>(status.st_size);

    // The loader maps what the program headers say from the file: a file cut short would end the program with a
    // bus error at the first page past its end. Every part the headers name must lie within the file.
    Elf64_Ehdr header{};
    if (!ReadAt(fd, &header, sizeof header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_phentsize != sizeof(Elf64_Phdr))
        return name + " is not a module of this system (no 64-bit ELF header)";
    const auto cut = [&] { return name + " is cut short: its headers name more than its " + std::to_string(size) +
                                  " bytes"; };
    const auto within = [&](std::uint64_t offset, std::uint64_t length) {
        return offset <= size && length <= size - offset;
    };
    if (!within(header.e_phoff, std::uint64_t{header.e_phnum} * header.e_phentsize)) return cut();
    if (header.e_shoff != 0 && !within(header.e_shoff, std::uint64_t{header.e_shnum} * header.e_shentsize))
        return cut();
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr part{};
        if (!ReadAt(fd, &part, sizeof part, static_cast<off_t>(header.e_phoff + i * sizeof part))) return cut();
        if (part.p_type != PT_NULL && !within(part.p_offset, part.p_filesz)) return cut();
    }
    return std::nullopt;
}

namespace {

// The entry `entryName` of the module file `module`, when it hands out writers of `version`. `found` tells whether
// a file of that name was there at all.
template <typename Writers>
const Writers* LoadWriters(const char* module, const char* entryName, int version, std::string& error, bool& found)
{
    namespace fs = std::filesystem;
    found = false;
    std::error_code failed;
    const fs::path program = fs::read_symlink("/proc/self/exe", failed);
    if (failed) {
        error = "the program's own folder is unknown (" + failed.message() + ")";
        return nullptr;
    }
    const fs::path folder = program.parent_path();
    // Beside the program (the build tree), then as installed: <bindir>/../lib/zorvanta, and <libdir>/zorvanta
    // as this build installs it, should its libdir be another (a multiarch one).
    std::vector<fs::path> candidates = {folder / module, folder / "../lib/zorvanta" / module};
    const fs::path installed = folder / ZORVANTA_INSTALLED_MODULE_DIR / module;
    if (installed.lexically_normal() != candidates[1].lexically_normal()) candidates.push_back(installed);

    error.clear();
    for (const fs::path& candidate : candidates) {
        if (!fs::exists(candidate, failed)) continue;
        found = true;
        if (const auto bad = CheckModuleFile(candidate.lexically_normal().string())) {
            error = *bad;
            continue;
        }
        // The path always has a slash, so the loader takes exactly this file and searches no folder.
        void* loaded = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!loaded) {
            const char* why = ::dlerror();
            error = why ? why : "cannot load " + candidate.string();
            continue;
        }
        const auto entry = reinterpret_cast<const Writers* (*)()>(::dlsym(loaded, entryName));
        const Writers* writers = entry ? entry() : nullptr;
        if (writers && writers->version == version) return writers;
        error = candidate.lexically_normal().string() + " is not this program's version of the module";
        ::dlclose(loaded);
    }
    if (error.empty()) {
        error = std::string(module) + " is neither beside the program nor in " +
                (folder / "../lib/zorvanta").lexically_normal().string();
    }
    return nullptr;
}

// The module with every writer, loaded once; with the reason when it cannot be.
const PictureFileWriters* AllWriters(std::string& error)
{
    static std::string why;
    static const PictureFileWriters* const writers = [] {
        bool found = false;
        return LoadWriters<PictureFileWriters>(kPictureFilesModule, kPictureFilesEntry, kPictureFilesVersion, why,
                                               found);
    }();
    error = why;
    return writers;
}

using SavePixels = int (*)(const PlainPixels*, const char*, char*, std::size_t);
using SavePicture = int (*)(const PlainPicture*, const char*, char*, std::size_t);

// The answer of a writer whose module cannot be loaded: the file is not made, and the old one under its name stays.
int NotLoaded(const char* path, const std::string& why, char* error, std::size_t errorSize)
{
    std::error_code ignored;
    const std::filesystem::path full = std::filesystem::absolute(path, ignored);
    const std::string text = CannotWriteText(full.empty() ? std::string(path) : full.string(),
                                             "The PNG and PDF writer cannot be loaded: " + why);
    std::snprintf(error, errorSize, "%s", text.c_str());
    return 1;
}

// The PNG writer from its own module, which needs libpng only; where that module is not there at all, from the
// module with every writer.
int SavePngFromModule(const PlainPixels* pixels, const char* path, char* error, std::size_t errorSize)
{
    static std::string why;
    static const SavePixels save = []() -> SavePixels {
        bool found = false;
        if (const auto* png = LoadWriters<PngFileWriter>(kPngFileModule, kPngFileEntry, kPngFileVersion, why, found))
            return png->savePng;
        if (found) return nullptr;
        const PictureFileWriters* all = AllWriters(why);
        return all ? all->savePng : nullptr;
    }();
    return save ? save(pixels, path, error, errorSize) : NotLoaded(path, why, error, errorSize);
}

int SavePdfFromModule(const PlainPicture* picture, const char* path, char* error, std::size_t errorSize)
{
    std::string why;
    const PictureFileWriters* all = AllWriters(why);
    return all ? all->savePdf(picture, path, error, errorSize) : NotLoaded(path, why, error, errorSize);
}

constexpr PictureFileWriters kWritersFromModules{kPictureFilesVersion, SavePngFromModule, SavePdfFromModule};

}  // namespace

const PictureFileWriters* LoadPictureFileWriters(std::string& error)
{
    error.clear();
    return &kWritersFromModules;
}

const SweepSheetWriters* LoadSweepSheetWriters(std::string& error)
{
    bool found = false;
    return LoadWriters<SweepSheetWriters>(kPictureFilesModule, kSweepSheetsEntry, kSweepSheetsVersion, error, found);
}

const OverlayFileWriters* LoadOverlayFileWriters(std::string& error)
{
    bool found = false;
    return LoadWriters<OverlayFileWriters>(kPictureFilesModule, kOverlayFilesEntry, kOverlayFilesVersion, error, found);
}

}  // namespace zorvanta
