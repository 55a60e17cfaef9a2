// The window program's command line.
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QFile>

#include <cstring>

#include "text/file_name_text.h"
#include "zorvanta/version.h"

namespace zorvanta {

// Turns the argument list into a CommandLine that says what to do, and opens the chosen folder.
// ParseCommandLine prints nothing itself: help, version and usage errors come back as an action
// with its text, and a plain start carries the watch flag and an optional folder. HoldFolder then
// takes a folder name as bytes, which ArgumentBytes recovers from the raw arguments, because a
// QString may not keep a name that is not valid text in the local encoding.
CommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Constructs a perspective picture of the points in Axyz.txt with the script\n"
        "Cmd.txt, both read from FOLDER (or the current directory). Each press of PUSK\n"
        "writes the report Otvet.txt there; OtvetBMP saves the picture as OtvetBMP.bmp.");
    const QCommandLineOption help({"h", "help"}, "Print this help and end.");
    const QCommandLineOption version({"v", "version"}, "Print the version and end.");
    const QCommandLineOption watch("watch", "Run again, as PUSK does, whenever Axyz.txt or Cmd.txt is saved.");
    parser.addOptions({help, version, watch});
    parser.addPositionalArgument("FOLDER", "The folder to read and write the files in (default: the current "
                                           "directory).", "[FOLDER]");
    // Qt's first line names the program by the path it was started with, or not at all before the application
    // object exists.
    QString helpText = parser.helpText();
    helpText.replace(0, helpText.indexOf('\n'), "Usage: zorvanta [--watch] [FOLDER]");

    CommandLine line;
    // Returns a copy of `line`, so each error path can end with one return; watch and folder still
    // have their defaults then, as they are filled in last.
    const auto usageError = [&](const QString& why) {
        line.action = CommandLine::Action::UsageError;
        line.text = "zorvanta: " + why + "\n\n" + helpText;
        return line;
    };
    if (!parser.parse(arguments)) return usageError(parser.errorText());
    // Help wins over version, and both come before the count of folders, so "--help a b" prints
    // the help and is no usage error. An unknown option has already ended the call above.
    if (parser.isSet(help)) {
        line.action = CommandLine::Action::ShowHelp;
        line.text = helpText;
        return line;
    }
    if (parser.isSet(version)) {
        line.action = CommandLine::Action::ShowVersion;
        line.text = QString("zorvanta ") + kVersion + "\n";
        return line;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) return usageError("one FOLDER at most, not " + QString::number(positional.size()) + ".");
    line.watch = parser.isSet(watch);
    if (!positional.isEmpty()) line.folder = positional.front();
    return line;
}

std::optional<std::string> HoldFolder(const std::string& folder, std::optional<FolderInput>& held)
{
    int error = 0;
    held = FolderInput::Hold(folder, error);
    if (held) return std::nullopt;
    return "zorvanta: " + CannotWorkInFolderText(folder, error) + "\n";
}

// Decodes each raw argument and compares it with the QString. With three raw entries the loop
// looks at 2, then 1, and never at 0, the program.
std::string ArgumentBytes(const QString& argument, const std::vector<std::string>& raw)
{
    // The last such argument: the folder comes after the options.
    for (std::size_t i = raw.size(); i-- > 1;)
        if (QString::fromLocal8Bit(raw[i]) == argument) return raw[i];
    return QFile::encodeName(argument).toStdString();
}

}  // namespace zorvanta
