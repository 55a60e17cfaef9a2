// The names "Save picture as…" takes.
#include "app/picture_names.h"

#include "picture_files/save_picture.h"

namespace zorvanta {

std::optional<std::string> RefusedPictureName(const std::string& name)
{
    const auto slash = name.find_last_of('/');
    const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    const auto dot = file.find_last_of('.');
    // No extension: a leading dot begins a hidden file's name, and a trailing one ends a name without one.
    if (dot == std::string::npos || dot == 0 || dot + 1 == file.size()) return std::nullopt;
    if (KindOfFileName(file)) return std::nullopt;
    return "A picture cannot be saved as " + file.substr(dot) + ": " + file + ". Choose one of the kinds " +
           PictureKindsText();
}

}  // namespace zorvanta
