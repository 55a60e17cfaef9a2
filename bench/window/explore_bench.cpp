// The window explored at full capacity (2000 points, 2000 commands, numbers on), maximized on a 1920 x 1080
// screen: a step of L from the key to the repainted picture, and a repaint of the zoomed picture drawn as vectors.
// QTest's benchmark on the offscreen platform, whose screen is made 1920 x 1080 here.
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
protected:
    void ExecBox(QMessageBox&) override {}
};

class ExploreBench : public QObject {
    Q_OBJECT

private:
    void Prepare(QuietForm& form)
    {
        form.LabeledEditL->setText("7");
        form.Nomera->setChecked(true);
        form.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.screen()->size(), QSize(1920, 1080));
        QTest::mouseClick(form.Pusk, Qt::LeftButton);
        form.Image1->repaint();
    }

private slots:
    // Up in the L box: the step's run, carried out from the event loop, and the repaint.
    void LStep()
    {
        FullCapacityFiles files;
        QuietForm form;
        Prepare(form);
        QBENCHMARK {
            QTest::keyClick(form.LabeledEditL, Qt::Key_Up);
            QCoreApplication::processEvents();
            form.Image1->repaint();
        }
    }

    // The picture zoomed four times about its centre, drawn from its data.
    void ZoomedRepaint()
    {
        FullCapacityFiles files;
        QuietForm form;
        Prepare(form);
        form.Image1->Zoom().zoomAbout(form.Image1->width() / 2.0, form.Image1->height() / 2.0, 4.0);
        QBENCHMARK {
            form.Image1->repaint();
        }
    }
};

}  // namespace
}  // namespace zorvanta

int main(int argc, char** argv)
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
    zorvanta::ExploreBench bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "explore_bench.moc"
