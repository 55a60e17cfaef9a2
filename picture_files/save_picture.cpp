// Saving the picture in the kind of file its name asks for.
#include "picture_files/save_picture.h"

#include <algorithm>
#include <cctype>

#include "picture/bmp_file.h"
#include "picture/svg_file.h"
#include "picture_files/picture_files.h"

namespace zorvanta {

std::optional<PictureFileKind> KindOfFileName(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::nullopt;
    std::string extension(name.substr(dot));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const PictureFileKind kind : {PictureFileKind::Png, PictureFileKind::Svg, PictureFileKind::Pdf,
                                       PictureFileKind::Bmp}) {
        if (extension == ExtensionOf(kind)) return kind;
    }
    return std::nullopt;
}

const char* ExtensionOf(PictureFileKind kind)
{
    switch (kind) {
    case PictureFileKind::Png: return ".png";
    case PictureFileKind::Svg: return ".svg";
    case PictureFileKind::Pdf: return ".pdf";
    case PictureFileKind::Bmp: return ".bmp";
    }
    return "";
}

std::string NameWithKind(const std::string& name, PictureFileKind fallback)
{
    return KindOfFileName(name) ? name : name + ExtensionOf(fallback);
}

std::optional<std::string> SavePictureFile(PictureFileKind kind, const Bitmap& bitmap, const Picture& picture,
                                           const std::string& path)
{
    switch (kind) {
    case PictureFileKind::Png: return SavePng(bitmap, path);
    case PictureFileKind::Svg: return SaveSvg(picture, path);
    case PictureFileKind::Pdf: return SavePdf(picture, path);
    case PictureFileKind::Bmp: return SaveBmp(bitmap, path);
    }
    return std::nullopt;
}

}  // namespace zorvanta
