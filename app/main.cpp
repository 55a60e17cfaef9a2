// zorvanta: the program with its main window.
#include <QApplication>
#include <QIcon>

#include <algorithm>
#include <iostream>

#include "app/command_line.h"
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
    const bool settledEarly = !mayHoldQtOptions;
    bool watch = false;
    if (settledEarly) {
        if (const auto status = zorvanta::SettleCommandLine(arguments, watch, std::cout, std::cerr)) return *status;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(zorvanta::kApplicationTitle);
    QApplication::setApplicationVersion(zorvanta::kVersion);
    // The desktop entry and the icon of an installed program, by its id.
    QGuiApplication::setDesktopFileName(zorvanta::kApplicationId);
    QApplication::setWindowIcon(QIcon::fromTheme(zorvanta::kApplicationId));
    if (!settledEarly) {
        if (const auto status = zorvanta::SettleCommandLine(QCoreApplication::arguments(), watch, std::cout,
                                                            std::cerr))
            return *status;
    }
    return zorvanta::RunApplication(watch);
}
