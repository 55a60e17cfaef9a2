// Start-up.
#include "app/start_up.h"

#include <QApplication>

#include <memory>

#include "app/kvp_unit1.h"

namespace zorvanta {

int RunApplication()
{
    // The main window is a top-level window of its own, so it owns its task bar button: Qt has no hidden
    // application window that could take it.
    auto window = std::make_unique<TkvpForm1>();
    kvpForm1 = window.get();
    window->showMaximized();
    const int exitCode = QApplication::exec();
    window.reset();
    kvpForm1 = nullptr;
    return exitCode;
}

}  // namespace zorvanta
