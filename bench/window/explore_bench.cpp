// The window explored at full capacity (2000 points, 2000 commands, numbers on), maximized on a 1920 x 1080
// screen: a step of L from the key to the repainted picture, and a repaint of the zoomed picture drawn as vectors.
// QTest's benchmark on the offscreen platform, whose screen is made 1920 x 1080 here.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/picture_control.h"
#include "bench/full_capacity.h"
#include "bench/window/window_bench.h"

namespace zorvanta {
namespace {

class ExploreBench : public QObject {
    Q_OBJECT

private:
    void Prepare(QuietForm& form)
    {
        PrepareMaximized(form);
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

int main(int argc, char** argv) { return zorvanta::RunOnBenchScreen<zorvanta::ExploreBench>(argc, argv); }

#include "explore_bench.moc"
