// The window's workbench, offscreen: the editors keep the files' bytes, each edit runs on them in memory, the boxes
// of such runs (and of the watch's, beside the editors) are notices, PUSK saves first, and the faults of the
// window that the workbench met.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>

#include <Qsci/qsciscintilla.h>

#include <filesystem>
#include <string>

#include "app/file_editor.h"
#include "app/kvp_unit1.h"
#include "app/notices_band.h"
#include "app/picture_control.h"
#include "app/problems_panel.h"
#include "app/rerun_on_save.h"
#include "tests/app/recording_form.h"
#include "tests/support/temp_dir.h"

using namespace zorvanta;
using namespace std::chrono_literals;
using zorvanta::testing::RecordingForm;
using zorvanta::testing::TempDir;

namespace {

const char* kPoints = "Points\r\n1 0 20 0 A\r\n2 20 20 0 B\r\n3 20 20 10 C\r\n0\r\n";
const char* kCommands = "Commands\r\n1 1\r\n1 2 1\r\n1 3 2\r\n0\r\n";
const QString kRepeated = QString::fromUtf8("Точка с номером");

void CopyConstruction(const std::filesystem::path& from, const std::filesystem::path& to)
{
    for (const char* name : {"Axyz.txt", "Cmd.txt"})
        std::filesystem::copy_file(from / name, to / name, std::filesystem::copy_options::overwrite_existing);
}

// Types `text` into the editor as keys, Enter for each '\n'.
void Type(FileEditor* editor, const QString& text)
{
    const QStringList lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (const QChar c : lines[i]) {
            // A character beyond ASCII as a key that types it, as a keyboard layout gives it.
            if (c.unicode() < 0x80) QTest::keyClick(editor->Text, c.toLatin1());
            else QTest::sendKeyEvent(QTest::Click, editor->Text, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        if (i + 1 < lines.size()) QTest::keyClick(editor->Text, Qt::Key_Return);
    }
}

// Puts the editor's cursor at the end of its reader's line `line` (from 1).
void ToEndOfLine(FileEditor* editor, int line)
{
    editor->ShowLine(line);
    QTest::keyClick(editor->Text, Qt::Key_End);
}

// The window with its editors shown, on the files of the current directory.
struct Workbench : RecordingForm {
    QStringList asked;
    Workbench()
    {
        AskUnsaved = [this] {
            asked << "unsaved";
            return answer;
        };
        AskReload = [this](const QString& name) {
            asked << "reload " + name;
            return reload;
        };
        show();
        ShowEditorsAction->setChecked(true);
    }
    UnsavedAnswer answer = UnsavedAnswer::Cancel;
    bool reload = false;
};

std::string Batch(const std::filesystem::path& folder, QSize size)
{
    QProcess batch;
    batch.start(ZORVANTA_BATCH, {"--size", QString("%1x%2").arg(size.width()).arg(size.height()),
                                 QString::fromStdString(folder.string())});
    batch.waitForFinished(60000);
    return testing::ReadBytes(folder / "Otvet.txt");
}

}  // namespace

class EditorsTest : public QObject {
    Q_OBJECT

private slots:
    void theWindowAsDesignedUntilTheEditorsAreShown();
    void typedTextSavesOnlyWhatWasTyped();
    void undoAndRedoComeBackToTheBytesRead();
    void aConstructionTypedFromScratchIsDrawnLive();
    void liveBoxesAreNoticesAndNothingIsWritten();
    void noLiveRunWithinAPressOfPusk();
    void theCheckersMarksAtTheirPlaceWithTheirText();
    void puskSavesTheEditsThenRunsOnTheFiles();
    void aWatchedSaveShowsItsBoxesAsNotices();
    void aFileChangedOnDiskIsReadAgainOrAsked();
    void closingWithUnsavedEditsAsks();
    void aClickOnAPointShowsItsCommandsLine();
    void findSaysWhatIsNotThere();
    void aTickOfNomeraShowsAtOnce();
    void theStatusLineAndTheRecentFolders();
    // The faults of the window.
    void openFolderWithTheWatchOnRunsThere();
    void aTooltipGoesWhenThePictureIsRedrawn();
    void aHintCutAtTheWidthShowsWholeOnHover();
    void reportFindOfATextNotThereSaysSo();
    void problemsDoubleClickWithoutADesktopEditorOpensHere();
};

void EditorsTest::theWindowAsDesignedUntilTheEditorsAreShown()
{
    TempDir dir;
    RecordingForm w;
    w.show();
    QVERIFY(!w.EditorsShown());
    QVERIFY(!w.Editors->isVisible());
    QVERIFY(!w.StatusLine->isVisible());
    QCOMPARE(w.Image1->geometry(), QRect(14, 31, 512, 384));
    w.ShowEditorsAction->setChecked(true);
    QVERIFY(w.Editors->isVisible());
    QVERIFY(w.StatusLine->isVisible());
    // Beside the picture, which keeps its left and top margins.
    QCOMPARE(w.Image1->geometry().topLeft(), QPoint(14, 31));
    QVERIFY(w.Editors->geometry().left() > w.Image1->geometry().right());
    QVERIFY(w.Editors->geometry().right() < w.width());
    // Ctrl+E, from within an editor too, hides them again.
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.PointsEditor->Text->setFocus();
    QTest::keyClick(w.PointsEditor->Text, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(!w.EditorsShown());
    QCOMPARE(w.Image1->geometry(), QRect(14, 31, 512, 384));
}

void EditorsTest::typedTextSavesOnlyWhatWasTyped()
{
    TempDir dir;
    // Windows-1251 with CR LF, a CR alone on the title line; UTF-8 with a byte-order mark and mixed line ends.
    const std::string points = "\xD2\xEE\xF7\xEA\xE8\r(A)\r\n1 0 20 0 \xC4\xEE\xEC\r\n2 20 20 0 B\r\n0\r\n";
    const std::string commands = "\xEF\xBB\xBF" "Commands\n1 1\r\n1 2 1\n0\r\n";
    dir.write("Axyz.txt", points);
    dir.write("Cmd.txt", commands);
    Workbench w;
    QCOMPARE(w.PointsEditor->File().codePage(), CodePage::Windows1251);
    QCOMPARE(w.PointsEditor->Text->text(), QString::fromUtf8("Точки\u240D(A)\n1 0 20 0 Дом\n2 20 20 0 B\n0\n"));
    QCOMPARE(w.CommandsEditor->Text->text(), QString("Commands\n1 1\n1 2 1\n0\n"));

    // A Windows-1251 label typed at the end of point 2, and a line typed after it.
    ToEndOfLine(w.PointsEditor, 3);
    Type(w.PointsEditor, QString::fromUtf8("ор\n3 20 20 10 Крыша"));
    // A point typed before the end record of the command file.
    ToEndOfLine(w.CommandsEditor, 3);
    Type(w.CommandsEditor, "\n1 3 2");
    QVERIFY(w.Unsaved());
    QCOMPARE(w.PointsEditor->Title->text().contains("unsaved"), true);
    QCOMPARE(testing::ReadBytes(dir.path() / "Axyz.txt"), points);  // nothing written yet

    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(w.CommandsEditor->Text, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!w.Unsaved());
    QCOMPARE(testing::ReadBytes(dir.path() / "Axyz.txt"),
             std::string("\xD2\xEE\xF7\xEA\xE8\r(A)\r\n1 0 20 0 \xC4\xEE\xEC\r\n2 20 20 0 B\xEE\xF0\r\n"
                         "3 20 20 10 \xCA\xF0\xFB\xF8\xE0\r\n0\r\n"));
    // The file's most common line end is CR LF on a tie: the line typed ends so, the others as they were.
    QCOMPARE(testing::ReadBytes(dir.path() / "Cmd.txt"),
             std::string("\xEF\xBB\xBF" "Commands\n1 1\r\n1 2 1\r\n1 3 2\n0\r\n"));
    QCOMPARE(w.asked, QStringList());
}

void EditorsTest::undoAndRedoComeBackToTheBytesRead()
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", kCommands);
    Workbench w;
    ToEndOfLine(w.PointsEditor, 2);
    Type(w.PointsEditor, "xy");
    QVERIFY(w.Unsaved());
    QTest::keyClick(w.PointsEditor->Text, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!w.Unsaved());
    QCOMPARE(*w.PointsEditor->Bytes(), std::string(kPoints));
    QTest::keyClick(w.PointsEditor->Text, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(w.Unsaved());
    QCOMPARE(*w.PointsEditor->Bytes(), std::string("Points\r\n1 0 20 0 Axy\r\n2 20 20 0 B\r\n3 20 20 10 C\r\n0\r\n"));
}

void EditorsTest::aConstructionTypedFromScratchIsDrawnLive()
{
    TempDir dir;
    Workbench w;
    Type(w.PointsEditor, "Points\n1 0 20 0 A\n2 20 20 0 B\n3 20 20 10 C\n4 0 20 10 D\n0\n");
    // Without its end record yet the run goes on without the last command; the box that says so is a notice.
    Type(w.CommandsEditor, "Commands\n1 1\n1 2 1\n1 3 2\n1 4 3\n");
    QTRY_VERIFY2(w.DrawnPicture(), qPrintable(w.Notices->Groups().join('|') + "|" + w.StatusLine->text()));
    const auto drawnNow = [&] {
        int n = 0;
        for (const PictureDot& d : w.DrawnPicture()->dots) n += d.drawn;
        return n;
    };
    QTRY_COMPARE(drawnNow(), 3);
    QCOMPARE(w.Notices->Groups(), QStringList{QString::fromUtf8("Поставьте 0 в конце файла Cmd. Программа продолжит работу.")});
    // The picture follows the end typed: the fourth point, and no notice.
    Type(w.CommandsEditor, "0\n");
    QTRY_COMPARE(drawnNow(), 4);
    QCOMPARE(w.Notices->Count(), 0);
    QVERIFY(w.DrewUnsaved());
    QVERIFY(w.UnsavedHint->isVisible());
    QVERIFY(w.StatusLine->text().contains("4 points drawn"));
    QVERIFY(w.StatusLine->text().contains("picture of unsaved text"));
    // Nothing was written: no input file and no report.
    QVERIFY(std::filesystem::is_empty(dir.path()));
    QCOMPARE(w.boxes, QStringList());
    w.SaveFilesAction->trigger();
    QVERIFY(!w.UnsavedHint->isVisible());
    QCOMPARE(dir.read("Cmd.txt"), std::string("Commands\n1 1\n1 2 1\n1 3 2\n1 4 3\n0\n"));
}

void EditorsTest::liveBoxesAreNoticesAndNothingIsWritten()
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", "Commands\n1 1\n1 2 1\n1 3 2\n0\n");
    Workbench w;
    QTRY_VERIFY(w.DrawnPicture());
    // The end record taken away: the run's box, a notice; a fatal stop keeps the window open.
    w.CommandsEditor->ShowLine(5);
    QTest::keyClick(w.CommandsEditor->Text, Qt::Key_Delete);
    QTest::keyClick(w.CommandsEditor->Text, Qt::Key_Backspace);
    QTRY_VERIFY(w.Notices->Count() >= 1);
    QCOMPARE(w.Notices->Groups().first(), QString::fromUtf8("Поставьте 0 в конце файла Cmd. Программа продолжит работу."));
    QVERIFY(w.Notices->isVisible());
    Type(w.CommandsEditor, "1 9 1\n0");
    QTRY_VERIFY(w.Notices->Groups().value(0).contains(QString::fromUtf8("Программа прервана")));
    QVERIFY(w.isVisible());
    QCOMPARE(w.boxes, QStringList());
    QVERIFY(!dir.exists("Otvet.txt"));
    // Report shows the live run's report, from memory.
    w.Problems->ShowReport();
    QVERIFY(w.Problems->ReportText->toPlainText().contains(QString::fromUtf8("Программа прервана")) ||
            !w.Problems->ReportText->toPlainText().isEmpty());
    QVERIFY(!w.Problems->ReportText->toPlainText().startsWith("No Otvet.txt"));
}

void EditorsTest::noLiveRunWithinAPressOfPusk()
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    // No end record: the run shows a box, then goes on without the last command.
    dir.write("Cmd.txt", "Commands\n1 1\n1 2 1\n1 3 2\n1 3 1\n");
    Workbench w;
    QTRY_VERIFY(w.DrawnPicture());
    QSignalSpy started(&w, &TkvpForm1::runStarted);
    QSignalSpy ended(&w, &TkvpForm1::runEnded);
    int startedWhileOpen = -1;
    w.whileBoxOpen = [&] {
        w.Nomera->toggle();  // a live run is due
        QTest::qWait(300);
        startedWhileOpen = started.count();
    };
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    QCOMPARE(startedWhileOpen, 1);
    QTRY_COMPARE(ended.count(), 2);  // the live run, once the press's run is over
    QCOMPARE(started.last().first().value<RunCause>(), RunCause::Live);
    QCOMPARE(w.boxes.size(), 1);
}

void EditorsTest::theCheckersMarksAtTheirPlaceWithTheirText()
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", "Commands\n1 1\n1 2 1\n1 99 1\n0\n");
    Workbench w;
    QTRY_VERIFY(!w.CommandsEditor->Marks().empty());
    const FileEditor::Mark mark = w.CommandsEditor->Marks().front();
    QCOMPARE(mark.severity, Severity::Error);
    QCOMPARE(mark.line, 3);
    const QString text = w.CommandsEditor->Text->text();
    QCOMPARE(mark.start, text.indexOf("99"));
    QCOMPARE(mark.end, text.indexOf("99") + 2);
    QVERIFY(w.CommandsEditor->TipAt(mark.start).startsWith("error: I1 = 99") ||
            w.CommandsEditor->TipAt(mark.start).startsWith("error: i1 = 99"));
    // The same as Problems lists.
    bool listed = false;
    for (const Diagnostic& d : w.Problems->Check().diagnostics)
        listed |= d.file == "Cmd.txt" && d.line == 4 && w.CommandsEditor->TipAt(mark.start).contains(QString::fromStdString(d.text));
    QVERIFY(listed);
    // Mended, the marks go.
    w.CommandsEditor->ShowLine(4, 3);
    QTest::keyClick(w.CommandsEditor->Text, Qt::Key_Delete);
    QTest::keyClick(w.CommandsEditor->Text, Qt::Key_Delete);
    QTest::keyClicks(w.CommandsEditor->Text, "3");
    QTRY_VERIFY(w.CommandsEditor->Marks().empty());
}

void EditorsTest::puskSavesTheEditsThenRunsOnTheFiles()
{
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "work");
    std::filesystem::create_directory(dir.path() / "batch");
    CopyConstruction(std::filesystem::path(ZORVANTA_SOURCE_DIR) / "examples" / "house", dir.path() / "work");
    Workbench w;
    QVERIFY(w.EnterFolder(QString::fromStdString((dir.path() / "work").string())));
    ToEndOfLine(w.CommandsEditor, 1);
    Type(w.CommandsEditor, " (edited)");
    QVERIFY(w.Unsaved());
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    QVERIFY(!w.Unsaved());
    CopyConstruction(dir.path() / "work", dir.path() / "batch");
    QVERIFY(dir.read("work/Cmd.txt").find(" (edited)") != std::string::npos);
    const std::string otvet = dir.read("work/Otvet.txt");
    QVERIFY(!otvet.empty());
    QCOMPARE(otvet, Batch(dir.path() / "batch", w.Image1->size()));
    QCOMPARE(w.boxes, QStringList());
}

void EditorsTest::aWatchedSaveShowsItsBoxesAsNotices()
{
    TempDir dir;
    const std::filesystem::path cube = std::filesystem::path(ZORVANTA_SOURCE_DIR) / "docs" / "constructions";
    CopyConstruction(cube / "cube-2", dir.path());
    Workbench w;
    w.Rerun->setQuiet(20ms);
    QSignalSpy ended(&w, &TkvpForm1::runEnded);
    w.RerunOnSaveAction->setChecked(true);
    QTRY_VERIFY(ended.count() >= 1);
    ended.clear();
    // The cube's step 3 saved by another editor: five points built again, five notices in one group.
    CopyConstruction(cube / "cube-3", dir.path());
    QTRY_COMPARE(w.Notices->Count(), 5);
    QCOMPARE(w.boxes, QStringList());
    QCOMPARE(w.Notices->Groups().size(), 1);
    QVERIFY(w.Notices->Groups().first().startsWith(QString::fromUtf8("5 \u00D7 ") + kRepeated.trimmed()));
    QVERIFY(w.Notices->Text->text().startsWith("5 notices of the run:"));
    QTRY_COMPARE(w.CommandsEditor->Text->text(), QString::fromStdString(dir.read("Cmd.txt")));  // read again
    // A press of PUSK shows them as boxes, as ever.
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    QCOMPARE(w.boxes.size(), 5);
    for (const QString& box : w.boxes) QVERIFY2(box.startsWith(kRepeated), qPrintable(box));
    w.RerunOnSaveAction->setChecked(false);
}

void EditorsTest::aFileChangedOnDiskIsReadAgainOrAsked()
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", kCommands);
    Workbench w;
    // No unsaved edits: read again.
    dir.write("Cmd.txt", "Commands\n1 1\n1 2 1\n0\n");
    w.CommandsEditor->CheckDisk();
    QCOMPARE(w.CommandsEditor->Text->text(), QString("Commands\n1 1\n1 2 1\n0\n"));
    QCOMPARE(w.asked, QStringList());
    // Unsaved edits: asked; kept when so answered.
    ToEndOfLine(w.CommandsEditor, 1);
    Type(w.CommandsEditor, "!");
    dir.write("Cmd.txt", kCommands);
    w.CommandsEditor->CheckDisk();
    QCOMPARE(w.asked, QStringList{"reload Cmd.txt"});
    QCOMPARE(w.CommandsEditor->Text->text(), QString("Commands!\n1 1\n1 2 1\n0\n"));
    w.CommandsEditor->CheckDisk();  // asked once for one change
    QCOMPARE(w.asked.size(), 1);
    // Read again when so answered.
    w.reload = true;
    dir.write("Cmd.txt", "Commands\n0\n");
    w.CommandsEditor->CheckDisk();
    QCOMPARE(w.CommandsEditor->Text->text(), QString("Commands\n0\n"));
    QVERIFY(!w.Unsaved());
}

void EditorsTest::closingWithUnsavedEditsAsks()
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", kCommands);
    Workbench w;
    ToEndOfLine(w.PointsEditor, 1);
    Type(w.PointsEditor, "!");
    w.answer = TkvpForm1::UnsavedAnswer::Cancel;
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QCOMPARE(w.asked, QStringList{"unsaved"});
    w.answer = TkvpForm1::UnsavedAnswer::Save;
    QVERIFY(w.close());
    QCOMPARE(dir.read("Axyz.txt"), std::string("Points!\r\n1 0 20 0 A\r\n2 20 20 0 B\r\n3 20 20 10 C\r\n0\r\n"));
    // Without edits nothing is asked.
    Workbench again;
    QVERIFY(again.close());
    QCOMPARE(again.asked, QStringList());
}

void EditorsTest::aClickOnAPointShowsItsCommandsLine()
{
    TempDir dir;
    CopyConstruction(std::filesystem::path(ZORVANTA_SOURCE_DIR) / "examples" / "house", dir.path());
    Workbench w;
    QTRY_VERIFY(w.DrawnPicture());
    const BuiltPoint* point = nullptr;
    for (const BuiltPoint& p : w.Details.points)
        if (p.drawn && p.line > 8) point = &p;
    QVERIFY(point);
    w.CommandsEditor->Text->setCursorPosition(0, 0);
    QTest::mouseClick(w.Image1, Qt::LeftButton, {}, QPoint(int(point->X), int(point->Y)));
    int line = 0;
    int index = 0;
    w.CommandsEditor->Text->getCursorPosition(&line, &index);
    QCOMPARE(line, point->line - 1);
}

void EditorsTest::findSaysWhatIsNotThere()
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", kCommands);
    Workbench w;
    w.PointsEditor->Find();
    w.PointsEditor->FindText->setText("20 10");
    QVERIFY(w.PointsEditor->FindNext());
    QCOMPARE(w.PointsEditor->Text->selectedText(), QString("20 10"));
    QVERIFY(w.PointsEditor->FindResult->isHidden());
    w.PointsEditor->FindText->setText("nowhere");
    QTest::keyClick(w.PointsEditor->FindText, Qt::Key_Return);
    QVERIFY(w.PointsEditor->FindResult->isVisible());
    QCOMPARE(w.PointsEditor->FindResult->text(), QString("Not found: nowhere"));
    QCOMPARE(w.PointsEditor->Text->selectedText(), QString("20 10"));  // where it was
}

void EditorsTest::aTickOfNomeraShowsAtOnce()
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", kCommands);
    Workbench w;
    QTRY_VERIFY(w.DrawnPicture());
    QSignalSpy started(&w, &TkvpForm1::runStarted);
    QTest::mouseClick(w.Nomera, Qt::LeftButton);
    QTRY_COMPARE(started.count(), 1);
    QCOMPARE(started.first().first().value<RunCause>(), RunCause::Live);
    QVERIFY(!dir.exists("Otvet.txt"));
}

void EditorsTest::theStatusLineAndTheRecentFolders()
{
    TempDir dir;
    for (const char* name : {"a", "b"}) {
        std::filesystem::create_directory(dir.path() / name);
        dir.write(std::string(name) + "/Axyz.txt", kPoints);
        dir.write(std::string(name) + "/Cmd.txt", kCommands);
    }
    Workbench w;
    const QString a = QString::fromStdString((dir.path() / "a").string());
    const QString b = QString::fromStdString((dir.path() / "b").string());
    QVERIFY(w.EnterFolder(a));
    QVERIFY(w.EnterFolder(b));
    QCOMPARE(w.RecentFolderList().mid(0, 2), (QStringList{b, a}));
    QTRY_VERIFY(w.StatusLine->text().startsWith(b));
    QTRY_VERIFY(w.StatusLine->text().contains("3 points drawn"));
    QVERIFY(w.StatusLine->text().contains("L = 0"));
    QVERIFY(w.StatusLine->text().contains("drawn"));
    w.LabeledEditL->setText("x");
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    QVERIFY(w.StatusLine->text().contains("error box"));
}

// Issue 40, fault 5: Open folder… with the watch on ran nothing; the old folder's picture stayed.
void EditorsTest::openFolderWithTheWatchOnRunsThere()
{
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "other");
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", kCommands);
    CopyConstruction(std::filesystem::path(ZORVANTA_SOURCE_DIR) / "examples" / "house", dir.path() / "other");
    RecordingForm w;
    w.Rerun->setQuiet(20ms);
    w.show();
    w.RerunOnSaveAction->setChecked(true);
    QTRY_VERIFY(w.DrawnPicture());
    QCOMPARE(w.Details.points.size(), 3u);
    w.AskFolder = [&](const QString&) { return QString::fromStdString((dir.path() / "other").string()); };
    w.OpenFolder->trigger();
    QTRY_VERIFY(dir.exists("other/Otvet.txt"));
    QTRY_VERIFY(w.Details.points.size() > 3u);
    w.RerunOnSaveAction->setChecked(false);
}

// Issue 40, fault 6: a tooltip stayed for seconds over a picture redrawn under it.
void EditorsTest::aTooltipGoesWhenThePictureIsRedrawn()
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", kCommands);
    RecordingForm w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    QToolTip::showText(w.Image1->mapToGlobal(QPoint(10, 10)), "a note on the picture before", w.Image1);
    QTRY_VERIFY(QToolTip::isVisible());
    // Redrawn by a run that no click started (a click alone would hide a tooltip): the watch's, say.
    w.StartRun(RunCause::Save);
    QVERIFY(!QToolTip::isVisible());
}

// Issue 40, fault 7: at a window 600 pixels wide the hint was cut, and hovering it showed nothing.
void EditorsTest::aHintCutAtTheWidthShowsWholeOnHover()
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", "Commands\n1 1\n1 2 1\n1 99 1\n0\n");
    RecordingForm w;
    w.show();
    w.resize(600, 400);
    w.Image1->SetHint(QString("A hint long enough to be cut at this width: ").repeated(4) + "and its end");
    QVERIFY(w.Image1->HintTipAt(20, 5).endsWith("and its end"));
    QCOMPARE(w.Image1->HintTipAt(20, 200), QString());
    QTest::mouseMove(w.Image1, QPoint(20, 5));
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY(QToolTip::text().endsWith("and its end"));
    // A hint that fits needs no tip.
    w.Image1->SetHint("Short");
    QCOMPARE(w.Image1->HintTipAt(20, 5), QString());
}

// Issue 40, fault 9: Report's Ctrl+F on a text not there jumped to the top and said nothing.
void EditorsTest::reportFindOfATextNotThereSaysSo()
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", kCommands);
    RecordingForm w;
    w.show();
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    w.Problems->ShowReport();
    QPlainTextEdit* report = w.Problems->ReportText;
    QTextCursor middle(report->document()->findBlockByLineNumber(3));
    report->setTextCursor(middle);
    const int before = report->textCursor().position();
    QVERIFY(before > 0);
    w.Problems->FindText->setText("no such text");
    QTest::keyClick(w.Problems->FindText, Qt::Key_Return);
    QCOMPARE(report->textCursor().position(), before);
    QVERIFY(w.Problems->FindResult->isVisible());
    QCOMPARE(w.Problems->FindResult->text(), QString("Not found: no such text"));
    // Found: the word goes.
    w.Problems->FindText->setText("L=");
    QTest::keyClick(w.Problems->FindText, Qt::Key_Return);
    QVERIFY(w.Problems->FindResult->isHidden());
}

// Issue 40, fault 10: Problems' double-click where no desktop editor answers: nothing visible happened.
void EditorsTest::problemsDoubleClickWithoutADesktopEditorOpensHere()
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", "Commands\n1 1\n1 2 1\n1 99 1\n0\n");
    RecordingForm w;
    w.show();
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    w.Problems->ShowProblems();
    QListWidget* list = w.Problems->ProblemsList;
    QListWidgetItem* item = nullptr;
    for (int n = 0; n < list->count() && !item; ++n)
        if (list->item(n)->text().startsWith("Cmd.txt:4:3: error")) item = list->item(n);
    QVERIFY(item);
    // No program of the desktop can open it.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    emit list->itemDoubleClicked(item);
    qputenv("PATH", path);
    QVERIFY(w.EditorsShown());
    int line = 0;
    int index = 0;
    w.CommandsEditor->Text->getCursorPosition(&line, &index);
    QCOMPARE(line, 3);
    QCOMPARE(index, 2);
    // With the editors shown, a double click goes there at once.
    w.CommandsEditor->Text->setCursorPosition(0, 0);
    QStringList opened;
    w.Problems->OpenFile = [&](const QString& p) { opened << p; };
    emit list->itemDoubleClicked(item);
    QCOMPARE(opened, QStringList());
    w.CommandsEditor->Text->getCursorPosition(&line, &index);
    QCOMPARE(line, 3);
}

QTEST_MAIN(EditorsTest)
#include "editors_test.moc"
