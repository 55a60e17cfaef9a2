// A press of PUSK at full capacity (2000 points, 2000 commands, numbers on) in the maximized window on a
// 1920 x 1080 screen, from the click to the repainted picture. QTest's benchmark on the offscreen platform,
// whose screen is made 1920 x 1080 here.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "app/kvp_unit1.h"
#include "app/picture_control.h"
#include "bench/full_capacity.h"

namespace zorvanta {
namespace {

// The window without its boxes: the full construction fills the command table, whose box a person would close.
class QuietForm : public TkvpForm1 {
public:
    int boxes = 0;

protected:
    void ExecBox(QMessageBox&) override { ++boxes; }
};

class PuskBench : public QObject {
    Q_OBJECT

private:
    void Press(QuietForm& form)
    {
        QTest::mouseClick(form.Pusk, Qt::LeftButton);
        form.Image1->repaint();
    }

    void Prepare(QuietForm& form)
    {
        form.LabeledEditL->setText("7");
        form.Nomera->setChecked(true);
        form.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.screen()->size(), QSize(1920, 1080));
    }

private slots:
    // The first press of the program's life also makes the picture bitmap.
    void FirstPress()
    {
        FullCapacityFiles files;
        QuietForm form;
        Prepare(form);
        QVERIFY(form.Image1->Picture().get() == nullptr);
        QBENCHMARK_ONCE {
            Press(form);
        }
    }

    // Every later press draws into the same bitmap again.
    void LaterPress()
    {
        FullCapacityFiles files;
        QuietForm form;
        Prepare(form);
        Press(form);
        QVERIFY(form.Image1->Picture().get() != nullptr);
        QBENCHMARK {
            Press(form);
        }
        QVERIFY(form.boxes > 0);
    }
};

}  // namespace
}  // namespace zorvanta

int main(int argc, char** argv)
{
    // The offscreen platform's screen, 1920 x 1080, from a configuration file of its own.
    QTemporaryDir config;
    const QString path = config.filePath("screen.json");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080,
                   "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toLocal8Bit());
    QApplication application(argc, argv);
    zorvanta::PuskBench bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "pusk_bench.moc"
