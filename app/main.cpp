// zorvanta: the program with its main window.
#include <QApplication>

#include "app/kvp_unit1.h"
#include "app/start_up.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(zorvanta::kApplicationTitle);
    return zorvanta::RunApplication();
}
