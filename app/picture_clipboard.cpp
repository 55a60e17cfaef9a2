// What "Copy picture" puts on the clipboard.
#include "app/picture_clipboard.h"

#include <QAction>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <string>

#include "app/kvp_unit1.h"
#include "app/picture_control.h"
#include "picture/svg_file.h"

namespace zorvanta {

// Offers the drawing in two forms at once, pixels and SVG, so that the program pasting it can take
// the one it supports.
QMimeData* PictureMimeData(const Bitmap& bitmap, const Picture& picture)
{
    auto* data = new QMimeData;
    // The copy owns its pixels, so later drawing into the bitmap cannot change what was copied.
    data->setImageData(PictureImage(bitmap).copy());
    const std::string svg = EncodeSvg(picture);
    data->setData("image/svg+xml", QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
    return data;
}

// The window's "Copy picture".
void TkvpForm1::CopyPictureClick()
{
    const Bitmap* picture = Image1->Picture().get();
    if (!picture || !CopyPicture->isEnabled()) return;
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(PictureMimeData(*picture, drawnPicture_));
}

}  // namespace zorvanta
