// The window program's command line, zorvanta [--watch] [FOLDER], and holding the folder it names.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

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

// Holds the folder named by the bytes `folder` (as the command line gave them: a name need not be UTF-8) open as
// `held`, the folder to work in. Returns nothing when it could, otherwise the line for standard error, naming the
// folder by the one escaping rule of printed text and the system's reason (`held` is then none).
std::optional<std::string> HoldFolder(const std::string& folder, std::optional<FolderInput>& held);

// The bytes of the argument `argument` of `arguments` as the program was given them (`raw`, the program first):
// the name that QString could not hold where it is no UTF-8. Its bytes in the local encoding when `raw` has none.
std::string ArgumentBytes(const QString& argument, const std::vector<std::string>& raw);

}  // namespace zorvanta
