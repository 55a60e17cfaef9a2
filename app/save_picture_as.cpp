// "Save picture as…".
#include "app/save_picture_as.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include "app/kvp_unit1.h"
#include "app/picture_control.h"
#include "app/picture_names.h"
#include "input/input_source.h"
#include "picture_files/save_picture.h"
#include "run/host.h"
#include "run/run_files.h"

namespace zorvanta {
namespace {

// A kind of picture file as the save dialog offers it: "PNG image (*.png)".
QString FilterOf(const PictureKindRow& row)
{
    return QString::fromUtf8(row.described) + " (*" + QString::fromUtf8(row.extension) + ")";
}

// Where the save dialog remembers its last folder and kind between runs of the program.
QSettings PictureSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Zorvanta", "Zorvanta");
}
constexpr const char* kFolderKey = "picture/folder";
constexpr const char* kFilterKey = "picture/filter";

PictureFileKind KindOfFilter(const QString& filter)
{
    for (const PictureKindRow& row : kPictureKinds)
        if (filter == FilterOf(row)) return row.kind;
    return kPictureKinds.front().kind;
}

}  // namespace

std::optional<std::string> SavePictureThroughDialog(const Bitmap& bitmap, const Picture& picture,
                                                    const SaveDialog& dialog, const InputSource& input)
{
    QSettings settings = PictureSettings();
    QString folder = settings.value(kFolderKey).toString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QString::fromStdString(input.Path());
    QStringList filters;
    for (const PictureKindRow& row : kPictureKinds) filters << FilterOf(row);
    QString selected = settings.value(kFilterKey).toString();
    if (!filters.contains(selected)) selected = filters.first();

    const QString proposed = QDir(folder).filePath(QString("picture") + ExtensionOf(KindOfFilter(selected)));
    const QString chosen = dialog(proposed, filters.join(";;"), selected);
    if (chosen.isEmpty()) return std::nullopt;
    const std::string name = QFile::encodeName(chosen).toStdString();
    if (const auto refused = RefusedPictureName(name)) return ErrorBoxText(*refused);

    // The name's extension picks the kind; a name without a known one gets the chosen filter's.
    const std::string path = NameWithKind(name, KindOfFilter(selected));
    const PictureFileKind kind = *KindOfFileName(path);
    settings.setValue(kFolderKey, QFileInfo(chosen).absolutePath());
    if (filters.contains(selected)) settings.setValue(kFilterKey, selected);
    // No picture is saved over the run's own input or report.
    if (const auto refused = RefusedPictureFile(path, input)) return ErrorBoxText(*refused);
    if (const auto error = SavePictureFile(kind, bitmap, picture, path)) return ErrorBoxText(*error);
    return std::nullopt;
}

// The window's "Save picture as…".

void TkvpForm1::SavePictureAsClick()
{
    const Bitmap* picture = Image1->Picture().get();
    if (!picture || !SavePictureAs->isEnabled()) return;
    const auto dialog = [this](const QString& proposed, const QString& filters, QString& selected) {
        return ExecSaveDialog(proposed, filters, selected);
    };
    if (const auto error = SavePictureThroughDialog(*picture, drawnPicture_, dialog, folder_)) ShowError(*error);
}

QString TkvpForm1::ExecSaveDialog(const QString& proposed, const QString& filters, QString& selectedFilter)
{
    return QFileDialog::getSaveFileName(this, "Save picture as", proposed, filters, &selectedFilter);
}

}  // namespace zorvanta
