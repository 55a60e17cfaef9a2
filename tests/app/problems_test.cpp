// The window's Problems list, Report view and hint, offscreen, and a re-run on save that meets the fatal stop.
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/kvp_unit1.h"
#include "app/picture_control.h"
#include "app/problems_panel.h"
#include "app/rerun_on_save.h"
#include "picture/bitmap.h"
#include "tests/app/recording_form.h"
#include "tests/support/temp_dir.h"

using namespace zorvanta;
using namespace std::chrono_literals;
using zorvanta::testing::RecordingForm;
using zorvanta::testing::TempDir;

namespace {

const char* kPoints = "Points\n1 -5,5 20 0 Дом\n2 20 20 0 B\n3 20 20 10 C\n0\n";
const char* kCommands = "Commands\n1 1\n1 2 1\n1 3 2\n0\n";

// Opens Image1's context menu as a right-click does, and closes it again at once.
void OpenAndCloseContextMenu(QWidget* image)
{
    QTimer::singleShot(0, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), image->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(image, &event);
}

}  // namespace

class ProblemsTest : public QObject {
    Q_OBJECT

private slots:
    void problemsListAndItsCount();
    void largeFilesCheckedInTheBackground();
    void reportThatIsAPipeIsNotWaitedFor();
    void reportViewDecodedAndKeptUpToDate();
    void hintOverThePictureNotInTheBitmap();
    void rerunOnSaveKeepsTheWindowAfterTheFatalStop();
};

void ProblemsTest::problemsListAndItsCount()
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", kCommands);
    RecordingForm w;
    w.show();
    QVERIFY(w.Image1->actions().contains(w.Problems->ProblemsAction));
    QVERIFY(w.Image1->actions().contains(w.Problems->ReportAction));
    QCOMPARE(w.Problems->ProblemsAction->text(), QString::fromUtf8("Problems\u2026"));
    w.Pusk->click();
    // Two warnings: the sign lost and the UTF-8 label.
    OpenAndCloseContextMenu(w.Image1);
    QCOMPARE(w.Problems->ProblemsAction->text(), QString::fromUtf8("Problems (2)\u2026"));

    QStringList opened;
    w.Problems->OpenFile = [&](const QString& path) { opened << path; };
    w.Problems->ProblemsAction->trigger();
    QVERIFY(w.Problems->ProblemsView->isVisible());
    QVERIFY(!w.Problems->ProblemsView->isModal());
    QListWidget* list = w.Problems->ProblemsList;
    QStringList items;
    for (int n = 0; n < list->count(); ++n) items << list->item(n)->text();
    QVERIFY2(items.contains(QString::fromUtf8("Axyz.txt:2:3: warning: \"-5,5\" is not a number as the reader takes "
                                              "them: it reads as 5 (the minus sign is lost, and \",5\" is ignored)")),
             qPrintable(items.join('\n')));
    QListWidgetItem* item = nullptr;
    for (int n = 0; n < list->count() && !item; ++n)
        if (list->item(n)->text().startsWith("Axyz.txt:2:3: warning")) item = list->item(n);
    QVERIFY(item);
    emit list->itemDoubleClicked(item);
    QCOMPARE(opened, QStringList{QString::fromStdString((dir.path() / "Axyz.txt").string())});

    // The list follows the next run's files.
    dir.write("Cmd.txt", "Commands\n1 1\n1 2 1\n1 3 9\n0\n");
    w.Pusk->click();  // the fatal stop: its box, and the window closes as it must
    QVERIFY(list->count() > 0);
    bool named = false;
    for (int n = 0; n < list->count(); ++n)
        named |= list->item(n)->text() ==
                 "Cmd.txt:4:5: error: i2 = 9 is not a point of Axyz.txt (1 to 3): the run stops";
    QVERIFY(named);
}

// Files of hundreds of thousands of records: the window is not held while they are checked (the menu opens at
// once and says the check is on its way), the list shows the first of the diagnostics and says how many more
// there are, and the check keeps no values it does not list.
void ProblemsTest::largeFilesCheckedInTheBackground()
{
    TempDir dir;
    std::string points = "Points\n1 0 20 0 A\n2 20 20 0 B\n3 20 20 10 C\n";
    const int again = 300000;  // each "point 1 is given again", a warning
    points.reserve(points.size() + again * 22);
    for (int n = 0; n < again; ++n) points += "1 0 20 0 A, once more\n";
    points += "0\n";
    QVERIFY(points.size() > ProblemsPanel::kBackgroundBytes);
    dir.write("Axyz.txt", points);
    dir.write("Cmd.txt", kCommands);
    RecordingForm w;
    w.show();
    w.Pusk->click();
    QVERIFY(w.Problems->Checking());
    OpenAndCloseContextMenu(w.Image1);
    if (w.Problems->Checking())
        QCOMPARE(w.Problems->ProblemsAction->text(), QString::fromUtf8("Problems (checking\u2026)\u2026"));
    QTRY_VERIFY_WITH_TIMEOUT(!w.Problems->Checking(), 120000);
    QCOMPARE(w.Problems->ProblemsAction->text(), QString::fromUtf8("Problems (%1)\u2026").arg(again));

    w.Problems->ProblemsAction->trigger();
    QListWidget* list = w.Problems->ProblemsList;
    const int listed = ProblemsPanel::kListedProblems;
    QCOMPARE(list->count(), listed + 1);
    QCOMPARE(list->item(0)->text(),
             QString::fromUtf8("Axyz.txt:1:1: note: Otvet.txt heads the points with \"Axyz.txt \u0422\u043e\u0447\u043a\u0438\", "
                               "meaning \"Axyz.txt Points\""));
    QCOMPARE(list->item(1)->text(),
             QString("Axyz.txt:5:1: warning: point 1 is given again (first on line 2): the run uses this one"));
    const int notes = 5;  // the two headings, two on the fit, the summary
    QCOMPARE(list->item(listed)->text(),
             QString::fromUtf8("\u2026 and %1 more: zorvanta-batch --check lists every one").arg(again + notes - listed));
    QVERIFY(w.Problems->Check().values.empty());
    QCOMPARE(w.Problems->Check().diagnostics.size(), std::size_t(again + notes));
}

// A report that is a pipe is not read (nothing would ever write it): the view says what stands there, at once.
void ProblemsTest::reportThatIsAPipeIsNotWaitedFor()
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", kCommands);
    RecordingForm w;
    w.show();
    w.Pusk->click();
    std::filesystem::remove(dir.path() / "Otvet.txt");
    QCOMPARE(::mkfifo((dir.path() / "Otvet.txt").c_str(), 0600), 0);
    w.Problems->ReportAction->trigger();
    QCOMPARE(w.Problems->ReportText->toPlainText(),
             QString("Otvet.txt in %1 is a pipe (FIFO), not a regular file").arg(QDir::currentPath()));
}

void ProblemsTest::reportViewDecodedAndKeptUpToDate()
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", "Commands\n1 1\n1 2 1\n1 2 1\n1 3 2\n0\n");
    RecordingForm w;
    w.show();
    w.Pusk->click();
    w.Problems->ReportAction->trigger();
    QDialog* view = w.Problems->ReportView;
    QVERIFY(view->isVisible());
    QVERIFY(!view->isModal());
    QPlainTextEdit* text = w.Problems->ReportText;
    QVERIFY(QFontInfo(text->font()).fixedPitch());
    const QStringList lines = text->toPlainText().split('\n');
    QCOMPARE(lines[0], QString::fromUtf8("Axyz.txt Точки"));
    QCOMPARE(lines[2], QString::fromUtf8("     1     5    20     0  Дом"));
    // Scrolled to the first warning line: the point built again.
    QCOMPARE(text->textCursor().block().text(),
             QString::fromUtf8("Точка с номером i1 будет построена повторно. Программа продолжит работу."));

    // Find: Ctrl+F opens the field, Enter selects the next match.
    QVERIFY(!w.Problems->FindText->isVisible());
    QApplication::setActiveWindow(view);
    text->setFocus();
    QTest::keyClick(text, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(w.Problems->FindText->isVisible());
    w.Problems->FindText->setText("rPQWrite");
    QTest::keyClick(w.Problems->FindText, Qt::Key_Return);
    QCOMPARE(text->textCursor().selectedText(), QString("rPQWrite"));

    // Kept up to date: the next run's report replaces it.
    dir.write("Cmd.txt", kCommands);
    w.Pusk->click();
    QVERIFY(!text->toPlainText().contains(QString::fromUtf8("повторно")));
    QVERIFY(text->toPlainText().contains("rPQWrite"));
}

void ProblemsTest::hintOverThePictureNotInTheBitmap()
{
    TempDir dir;
    RecordingForm w;
    w.show();
    w.Pusk->click();
    const QString hint = QString::fromUtf8("No Axyz.txt in %1 \u2014 right-click for Problems")
                             .arg(QString::fromStdString(dir.path().string()));
    QCOMPARE(w.Image1->Hint(), hint);
    // The bitmap stays white; the control shows the hint's band over it.
    const Bitmap* bitmap = w.Image1->Picture().get();
    QVERIFY(bitmap);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x) QCOMPARE(bitmap->pixel(x, y), kWhite);
    const QImage shown = w.Image1->grab().toImage();
    QVERIFY((shown.pixel(2, 2) & 0xFFFFFF) != 0xFFFFFFu);
    QCOMPARE(shown.pixel(100, 200) & 0xFFFFFF, 0xFFFFFFu);

    // A run that draws takes the hint away.
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", kCommands);
    w.Pusk->click();
    QCOMPARE(w.Image1->Hint(), QString());
}

void ProblemsTest::rerunOnSaveKeepsTheWindowAfterTheFatalStop()
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", kCommands);
    RecordingForm w;
    w.Rerun->setQuiet(20ms);
    w.show();
    w.RerunOnSaveAction->trigger();
    QTRY_VERIFY(dir.exists("Otvet.txt"));  // turning the watch on runs once at once
    QSignalSpy runs(&w, &TkvpForm1::runEnded);

    dir.write("Cmd.txt", "Commands\n1 1\n1 99 1\n0\n");
    QTRY_COMPARE(runs.count(), 1);
    QCOMPARE(w.boxes, QStringList{QString::fromUtf8(" Программа прервана. Смотри файл Otvet.txt ")});
    QVERIFY(w.isVisible());
    // The field as the files and the report name it, "i1", not made a capital as a sentence's first word would be.
    QVERIFY(w.Image1->Hint().startsWith("i1 = 99 is not a point of Axyz.txt"));

    // The next save runs again and draws.
    dir.write("Cmd.txt", kCommands);
    QTRY_COMPARE(runs.count(), 2);
    QVERIFY(w.isVisible());
    QCOMPARE(w.Image1->Hint(), QString());

    // A press of PUSK still ends the program at the fatal stop.
    dir.write("Cmd.txt", "Commands\n1 1\n1 99 1\n0\n");
    QTRY_COMPARE(runs.count(), 3);
    w.Pusk->click();
    QVERIFY(!w.isVisible());
}

QTEST_MAIN(ProblemsTest)
#include "problems_test.moc"
