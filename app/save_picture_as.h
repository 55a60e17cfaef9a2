// "Save picture as…": the save dialog's kinds and its memory of the last folder and kind, and the save itself.
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace zorvanta {

class Bitmap;
class InputSource;
struct Picture;

// Shows the save dialog: the proposed name, the filters (";;" between them) and the selected filter, which the
// dialog may change. Returns the name chosen, or an empty name when cancelled.
using SaveDialog = std::function<QString(const QString& proposed, const QString& filters, QString& selected)>;

// Asks for a file through the dialog, in the folder and kind chosen last time (at first, the folder of `input`),
// and saves the picture there as the kind its extension names (a name without one gets the chosen filter's).
// Returns the text of the error box: a name of an unknown kind, one of the files of a run on `input`, or a failed
// save; none when saved or cancelled.
std::optional<std::string> SavePictureThroughDialog(const Bitmap& bitmap, const Picture& picture,
                                                    const SaveDialog& dialog, const InputSource& input);

}  // namespace zorvanta
