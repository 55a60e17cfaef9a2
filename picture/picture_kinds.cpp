// The kinds of picture file.
#include "picture/picture_kinds.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "picture/bmp_file.h"
#include "picture/svg_file.h"

namespace zorvanta {
namespace {

// The kinds stand in the order of their enumerators, so that RowOf is an index.
static_assert([] {
    // Evaluated while compiling: a row out of its enumerator's place stops the build instead of
    // making RowOf return another kind's row.
    for (std::size_t n = 0; n < kPictureKinds.size(); ++n)
        if (static_cast<std::size_t>(kPictureKinds[n].kind) != n) return false;
    return true;
}());

// "a, b, c or d".
std::string Listed(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t n = 0; n < items.size(); ++n) {
        // With three items, n = 1 puts ", " and n = 2 puts " or "; a single item stands alone.
        if (n > 0) text += n + 1 == items.size() ? " or " : ", ";
        text += items[n];
    }
    return text;
}

}  // namespace

std::optional<PictureFileKind> KindOfFileName(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    // In "run.d/picture" the last dot comes before the last slash, so it belongs to the folder and
    // names no kind.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::nullopt;
    std::string extension(name.substr(dot));
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // of a UTF-8 name can be where char is signed.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const PictureKindRow& row : kPictureKinds)
        if (extension == row.extension) return row.kind;
    return std::nullopt;
}

std::string NameWithKind(const std::string& name, PictureFileKind fallback)
{
    // An unknown extension is kept, not replaced: "plan.v2" with Svg becomes "plan.v2.svg".
    return KindOfFileName(name) ? name : name + ExtensionOf(fallback);
}

std::string PictureKindsText()
{
    std::vector<std::string> kinds;
    for (const PictureKindRow& row : kPictureKinds) kinds.push_back(std::string(row.name) + " (" + row.extension + ")");
    return Listed(kinds);
}

std::string PictureExtensionsText(PictureFileKind first)
{
    std::vector<std::string> extensions{ExtensionOf(first)};
    // `first` already heads the list, so its row is skipped here to keep it from appearing twice.
    for (const PictureKindRow& row : kPictureKinds)
        if (row.kind != first) extensions.emplace_back(row.extension);
    return Listed(extensions);
}

std::optional<std::string> SaveCorePictureFile(PictureFileKind kind, const Bitmap* bitmap, const Picture& picture,
                                               const std::string& path)
{
    // This test must precede the switch, since the Bmp case dereferences `bitmap`. A Png without a
    // bitmap also ends here, not at the last message.
    if (RowOf(kind).pixels && !bitmap) return "The run kept no bitmap for the " + std::string(RowOf(kind).name) + " file";
    switch (kind) {
    case PictureFileKind::Svg: return SaveSvg(picture, path);
    case PictureFileKind::Bmp: return SaveBmp(*bitmap, path);
    case PictureFileKind::Png:
    case PictureFileKind::Pdf: break;
    }
    return "The " + std::string(RowOf(kind).name) + " writer is not part of the core";
}

}  // namespace zorvanta
