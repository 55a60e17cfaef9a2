// Start-up.
#include "app/start_up.h"

#include <QAction>
#include <QApplication>

#include <memory>
#include <utility>

#include "app/command_line.h"
#include "app/kvp_unit1.h"

namespace zorvanta {

namespace {

constexpr int kUsageError = 2;

}  // namespace

std::optional<int> SettleCommandLine(const QStringList& arguments, bool& watch, std::optional<FolderInput>& folder,
                                     std::ostream& out, std::ostream& err, const std::vector<std::string>& raw)
{
    const CommandLine line = ParseCommandLine(arguments);
    switch (line.action) {
    case CommandLine::Action::ShowHelp:
    case CommandLine::Action::ShowVersion:
        out << line.text.toStdString() << std::flush;
        return 0;
    case CommandLine::Action::UsageError:
        err << line.text.toStdString() << std::flush;
        return kUsageError;
    case CommandLine::Action::Start:
        break;
    }
    if (line.folder) {
        // A returned text says why the folder could not be held; the function then ends with
        // status 2 before `watch` is written.
        if (const auto error = HoldFolder(ArgumentBytes(*line.folder, raw), folder)) {
            err << *error << std::flush;
            return kUsageError;
        }
    }
    watch = line.watch;
    return std::nullopt;
}

int RunApplication(bool watch, std::optional<FolderInput> folder)
{
    // The main window is a top-level window of its own, so it owns its task bar button: Qt has no hidden
    // application window that could take it.
    auto window = std::make_unique<TkvpForm1>();
    // A borrowed pointer, as `window` stays the owner. It is set before the steps below and
    // cleared after the window is gone, so code they run can reach the window through it.
    kvpForm1 = window.get();
    // Goes before RestoreWorkbench, which may turn the editors on and so load the two files from
    // the folder in use.
    if (folder) window->UseFolder(std::move(*folder));
    window->RestoreWorkbench();
    // Setting this before the window shows is early enough, since the toggled handler puts its
    // first run off through WhenShown.
    window->RerunOnSaveAction->setChecked(watch);
    window->showMaximized();
    const int exitCode = QApplication::exec();
    window.reset();
    kvpForm1 = nullptr;
    return exitCode;
}

}  // namespace zorvanta
