// A press of PUSK at full capacity (2000 points, 2000 commands, numbers on) in the maximized window on a
// 1920 x 1080 screen, from the click to the repainted picture. QTest's benchmark on the offscreen platform,
// whose screen is made 1920 x 1080 here.
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <Qsci/qsciscintilla.h>

#include "app/file_editor.h"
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

    // With the editors shown, a key typed in Cmd.txt (a space at the end of its title line, then taken back):
    // from the key to the repainted picture of the live run on the editors' bytes, which writes nothing. Set
    // beside LaterPress, the run itself with its report.
    void LiveEdit()
    {
        FullCapacityFiles files;
        QuietForm form;
        PrepareMaximized(form);
        QSignalSpy ended(&form, &TkvpForm1::runEnded);
        form.ShowEditorsAction->setChecked(true);
        QVERIFY(ended.wait(60000));
        QsciScintilla* text = form.CommandsEditor->Text;
        const int end = text->lineLength(0) - 1;  // before the title line's end
        bool typed = false;
        QBENCHMARK {
            const int runs = ended.count();
            if (typed) text->SendScintilla(QsciScintilla::SCI_DELETERANGE, static_cast<unsigned long>(end), 1L);
            else text->insertAt(" ", 0, end);
            typed = !typed;
            while (ended.count() == runs) QCoreApplication::processEvents(QEventLoop::AllEvents);
            form.Image1->repaint();
        }
        QVERIFY(form.DrewUnsaved());
    }
};

}  // namespace
}  // namespace zorvanta

int main(int argc, char** argv) { return zorvanta::RunOnBenchScreen<zorvanta::PuskBench>(argc, argv); }

#include "pusk_bench.moc"
