// Saving the picture in the kind of file its name asks for.
#include "picture_files/save_picture.h"

#include "picture_files/picture_files.h"

namespace zorvanta {

std::optional<std::string> SavePictureFile(PictureFileKind kind, const Bitmap& bitmap, const Picture& picture,
                                           const std::string& path)
{
    switch (kind) {
    case PictureFileKind::Png: return SavePng(bitmap, path);
    case PictureFileKind::Pdf: return SavePdf(picture, path);
    case PictureFileKind::Svg:
    case PictureFileKind::Bmp: break;
    }
    return SaveCorePictureFile(kind, &bitmap, picture, path);
}

}  // namespace zorvanta
