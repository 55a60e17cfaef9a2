// The window program's command line, zorvanta [--watch] [FOLDER], and holding the folder it names.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "input/input_source.h"

namespace zorvanta {

struct CommandLine {
    enum class Action { Start, ShowHelp, ShowVersion, UsageError };
    Action action = Action::Start;
    // --watch: run again whenever the input files are saved.
    bool watch = false;
    // The folder to work in; none: the current directory.
    std::optional<QString> folder;
    // What to print for ShowHelp (standard output), ShowVersion (standard output) and UsageError (standard
    // error), with its line end.
    QString text;
};

// Reads the arguments as QCoreApplication::arguments() gives them: the program first, Qt's own options already
// taken out.
CommandLine ParseCommandLine(const QStringList& arguments);

// Holds `folder` open as `held`, the folder to work in. Returns nothing when it could, otherwise the message for
// standard error, naming the folder and the system's reason (`held` is then none).
std::optional<QString> HoldFolder(const QString& folder, std::optional<FolderInput>& held);

}  // namespace zorvanta
