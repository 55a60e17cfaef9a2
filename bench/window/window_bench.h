// What the window's benchmarks share: the window without its boxes, made ready at full capacity and maximized, and
// a main() on the offscreen platform whose screen is made 1920 x 1080 from a configuration file of its own.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "app/kvp_unit1.h"

namespace zorvanta {

// The window without its boxes: the full construction fills the command table, whose box a person would close.
class QuietForm : public TkvpForm1 {
public:
    int boxes = 0;

protected:
    void ExecBox(QMessageBox&) override { ++boxes; }
};

// L = 7, Nomera ticked, the window maximized on the 1920 x 1080 screen.
inline void PrepareMaximized(QuietForm& form)
{
    form.LabeledEditL->setText("7");
    form.Nomera->setChecked(true);
    form.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.screen()->size(), QSize(1920, 1080));
}

// Runs the QTest object `Bench` on the offscreen platform with a 1920 x 1080 screen.
template <typename Bench>
int RunOnBenchScreen(int argc, char** argv)
{
    QTemporaryDir config;
    const QString path = config.filePath("screen.json");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080,
                   "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toLocal8Bit());
    QApplication application(argc, argv);
    Bench bench;
    return QTest::qExec(&bench, argc, argv);
}

}  // namespace zorvanta
