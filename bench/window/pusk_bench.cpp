// A press of PUSK at full capacity (2000 points, 2000 commands, numbers on) in the maximized window on a
// 1920 x 1080 screen, from the click to the repainted picture. QTest's benchmark on the offscreen platform,
// whose screen is made 1920 x 1080 here.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/picture_control.h"
#include "bench/full_capacity.h"
#include "bench/window/window_bench.h"

namespace zorvanta {
namespace {

class PuskBench : public QObject {
    Q_OBJECT

private:
    void Press(QuietForm& form)
    {
        QTest::mouseClick(form.Pusk, Qt::LeftButton);
        form.Image1->repaint();
    }

private slots:
    // The first press of the program's life also makes the picture bitmap.
    void FirstPress()
    {
        FullCapacityFiles files;
        QuietForm form;
        PrepareMaximized(form);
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
        PrepareMaximized(form);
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

int main(int argc, char** argv) { return zorvanta::RunOnBenchScreen<zorvanta::PuskBench>(argc, argv); }

#include "pusk_bench.moc"
