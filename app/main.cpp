// zorvanta: the program with its main window.
#include <QApplication>
#include <QIcon>

#include <algorithm>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/display_check.h"
#include "app/kvp_unit1.h"
#include "app/start_up.h"
#include "zorvanta/version.h"

int main(int argc, char* argv[])
{
    // Qt's own options (-platform, -style, ...) are taken out by the application object, which needs the window
    // system. A command line that cannot hold one is settled before it is opened, so that --help, --version, a
    // usage error and a bad folder need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const bool mayHoldQtOptions =
        zorvanta::ParseCommandLine(arguments).action == zorvanta::CommandLine::Action::UsageError &&
        std::any_of(arguments.begin() + 1, arguments.end(), [](const QString& a) { return a.startsWith('-'); });
    // Without a display Qt cannot take its options out either: the command line is settled as it stands.
    const std::vector<std::string> raw(argv, argv + argc);
    const auto missingDisplay = zorvanta::MissingDisplay(raw);
    const bool settledEarly = !mayHoldQtOptions || missingDisplay;
    bool watch = false;
    std::optional<zorvanta::FolderInput> folder;
    if (settledEarly) {
        if (const auto status = zorvanta::SettleCommandLine(arguments, watch, folder, std::cout, std::cerr, raw))
            return *status;
    }

    if (missingDisplay) {
        std::cerr << "zorvanta: " << *missingDisplay << std::endl;
        return 2;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(zorvanta::kApplicationTitle);
    QApplication::setApplicationVersion(zorvanta::kVersion);
    // The desktop entry and the icon of an installed program, by its id.
    QGuiApplication::setDesktopFileName(zorvanta::kApplicationId);
    QApplication::setWindowIcon(QIcon::fromTheme(zorvanta::kApplicationId));
    if (!settledEarly) {
        // The application object has taken its options out of argv too.
        const std::vector<std::string> left(argv, argv + argc);
        if (const auto status = zorvanta::SettleCommandLine(QCoreApplication::arguments(), watch, folder,
                                                            std::cout, std::cerr, left))
            return *status;
    }
    return zorvanta::RunApplication(watch, std::move(folder));
}
