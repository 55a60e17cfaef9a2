// Re-run on save in the main window, offscreen, on files in a temporary folder: a saved file gives one run, a
// file replaced by rename or written anew is still watched, no run starts while a run's box is open, and the
// context-menu entry switches it.
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

#include "app/kvp_unit1.h"
#include "app/picture_control.h"
#include "app/rerun_on_save.h"
#include "tests/app/recording_form.h"
#include "tests/support/temp_dir.h"

using namespace zorvanta;
using namespace std::chrono_literals;
using zorvanta::testing::RecordingForm;
using zorvanta::testing::TempDir;

namespace {

// The device and inode of the file at `path`, links followed.
std::pair<unsigned long long, unsigned long long> IdentityOf(const std::filesystem::path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return {0, 0};
    return {status.st_dev, status.st_ino};
}

const char* kPoints = "Points\n1 0 20 0 A\n2 20 20 0 B\n3 20 20 10 C\n0\n";

// A command file whose run builds and draws 2 or 3 points.
std::string Commands(int points)
{
    return points == 2 ? "Commands\n1 1\n1 3 1\n0\n" : "Commands\n1 1\n1 2 1\n1 3 2\n0\n";
}

// How many points the last run's report in `folder` lists in its picture table, the report's last lines; -1
// without one.
int ReportedPoints(const std::filesystem::path& folder)
{
    const auto lines = testing::SplitReport(testing::ReadBytes(folder / "Otvet.txt"));
    const auto heading = std::find(lines.begin(), lines.end(), "     i     P     Q");
    return heading == lines.end() ? -1 : int(lines.end() - heading - 1);
}

// Long enough for a run to start after a change were it allowed to: many times the quiet interval.
constexpr auto kQuiet = 20ms;
constexpr int kWellPastQuietMs = 300;

}  // namespace

class RerunOnSaveTest : public QObject {
    Q_OBJECT

private slots:
    void entryInImage1sContextMenu();
    void savedFileGivesOneRun_data();
    void savedFileGivesOneRun();
    void replacedFileIsStillWatched();
    void noRunWhileABoxIsOpen();
    void switchedOffNoRun();
    void aFolderMadeAgainIsEntered();
};

void RerunOnSaveTest::entryInImage1sContextMenu()
{
    RecordingForm w;
    QCOMPARE(w.Image1->contextMenuPolicy(), Qt::ActionsContextMenu);
    QVERIFY(w.Image1->actions().contains(w.RerunOnSaveAction));
    QCOMPARE(w.RerunOnSaveAction->text(), QString("Re-run when the files change"));
    QVERIFY(w.RerunOnSaveAction->isCheckable());
    QVERIFY(!w.RerunOnSaveAction->isChecked());
    QVERIFY(!w.Rerun->isEnabled());
    w.RerunOnSaveAction->trigger();
    QVERIFY(w.Rerun->isEnabled());
    w.RerunOnSaveAction->trigger();
    QVERIFY(!w.Rerun->isEnabled());
}

void RerunOnSaveTest::savedFileGivesOneRun_data()
{
    QTest::addColumn<QString>("saved");
    QTest::newRow("Cmd.txt") << "Cmd.txt";
    QTest::newRow("Axyz.txt") << "Axyz.txt";
}

void RerunOnSaveTest::savedFileGivesOneRun()
{
    QFETCH(QString, saved);
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", Commands(2));
    RecordingForm w;
    w.Rerun->setQuiet(kQuiet);
    w.show();
    w.RerunOnSaveAction->trigger();
    QTRY_VERIFY(dir.exists("Otvet.txt"));  // turning the watch on runs once at once
    QSignalSpy runs(&w, &TkvpForm1::runEnded);

    // An editor's burst of writes: emptied, then written in pieces.
    const std::string name = saved.toStdString();
    const std::string text = name == "Cmd.txt" ? Commands(3) : std::string(kPoints);
    dir.write(name, "");
    dir.write(name, text.substr(0, 10));
    dir.write(name, text);
    if (name == "Axyz.txt") dir.write("Cmd.txt", Commands(3));  // no run yet: both files are read by one run
    QTRY_COMPARE(runs.count(), 1);
    QCOMPARE(ReportedPoints(dir.path()), 3);
    QCOMPARE(w.boxes, QStringList());
    // The run's own report, written into the watched folder, starts no further run.
    QTest::qWait(kWellPastQuietMs);
    QCOMPARE(runs.count(), 1);
    QVERIFY(!w.Rerun->pending());
}

void RerunOnSaveTest::replacedFileIsStillWatched()
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", Commands(2));
    RecordingForm w;
    w.Rerun->setQuiet(kQuiet);
    w.show();
    w.RerunOnSaveAction->trigger();
    QTRY_VERIFY(dir.exists("Otvet.txt"));  // turning the watch on runs once at once
    QSignalSpy runs(&w, &TkvpForm1::runEnded);

    // Saved by writing a new file and renaming it over the old one.
    dir.write("Cmd.txt.new", Commands(3));
    std::filesystem::rename(dir.path() / "Cmd.txt.new", dir.path() / "Cmd.txt");
    QTRY_COMPARE(runs.count(), 1);
    QCOMPARE(ReportedPoints(dir.path()), 3);

    // The new file is the one watched now.
    dir.write("Cmd.txt", Commands(2));
    QTRY_COMPARE(runs.count(), 2);
    QCOMPARE(ReportedPoints(dir.path()), 2);

    // Replaced while another program still holds the old file open, so that it lives on without a name.
    {
        std::ifstream holder(dir.path() / "Cmd.txt");
        dir.write("Cmd.txt.new", Commands(3));
        std::filesystem::rename(dir.path() / "Cmd.txt.new", dir.path() / "Cmd.txt");
        QTRY_COMPARE(runs.count(), 3);
        QCOMPARE(ReportedPoints(dir.path()), 3);
        dir.write("Cmd.txt", Commands(2));
        QTRY_COMPARE(runs.count(), 4);
        QCOMPARE(ReportedPoints(dir.path()), 2);
    }

    // Deleted, then written anew: the deletion alone starts nothing.
    std::filesystem::remove(dir.path() / "Cmd.txt");
    QTest::qWait(kWellPastQuietMs);
    QCOMPARE(runs.count(), 4);
    dir.write("Cmd.txt", Commands(3));
    QTRY_COMPARE(runs.count(), 5);
    QCOMPARE(ReportedPoints(dir.path()), 3);
    dir.write("Cmd.txt", Commands(2));
    QTRY_COMPARE(runs.count(), 6);
    QCOMPARE(ReportedPoints(dir.path()), 2);

    // Deleted, and created again later.
    std::filesystem::remove(dir.path() / "Axyz.txt");
    QTest::qWait(kWellPastQuietMs);
    QCOMPARE(runs.count(), 6);
    dir.write("Axyz.txt", kPoints);
    QTRY_COMPARE(runs.count(), 7);
    QTest::qWait(kWellPastQuietMs);
    QCOMPARE(runs.count(), 7);
    QCOMPARE(w.boxes, QStringList());
}

void RerunOnSaveTest::noRunWhileABoxIsOpen()
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    // No end record: the run shows a box, then goes on without the last command and draws.
    dir.write("Cmd.txt", "Commands\n1 1\n1 3 1\n1 2 1\n");
    RecordingForm w;
    w.Rerun->setQuiet(kQuiet);
    w.show();
    w.RerunOnSaveAction->trigger();
    QTRY_COMPARE(w.boxes.size(), 1);  // turning the watch on runs once at once
    w.boxes.clear();
    QSignalSpy started(&w, &TkvpForm1::runStarted);
    QSignalSpy finished(&w, &TkvpForm1::runEnded);

    int startedWhileOpen = -1;
    w.whileBoxOpen = [&] {
        dir.write("Cmd.txt", Commands(3));
        QTRY_VERIFY(w.Rerun->pending());
        QTest::qWait(kWellPastQuietMs);
        startedWhileOpen = started.count();
    };
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    QCOMPARE(startedWhileOpen, 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(ReportedPoints(dir.path()), 2);  // the first run read the files as they were when it read them

    // Once the run and its box are over, the held change gives one run.
    QTRY_COMPARE(finished.count(), 2);
    QCOMPARE(started.count(), 2);
    QCOMPARE(ReportedPoints(dir.path()), 3);
    QCOMPARE(w.boxes, QStringList{" Поставьте 0 в конце файла Cmd. Программа продолжит работу."});
    QTest::qWait(kWellPastQuietMs);
    QCOMPARE(finished.count(), 2);
}

void RerunOnSaveTest::switchedOffNoRun()
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", Commands(2));
    RecordingForm w;
    w.Rerun->setQuiet(kQuiet);
    w.show();
    QSignalSpy runs(&w, &TkvpForm1::runEnded);
    w.RerunOnSaveAction->trigger();
    w.RerunOnSaveAction->trigger();
    dir.write("Cmd.txt", Commands(3));
    QTest::qWait(kWellPastQuietMs);
    QCOMPARE(runs.count(), 0);
    QVERIFY(!dir.exists("Otvet.txt"));

    // A change seen and then switched off before its run is forgotten.
    w.Rerun->setQuiet(10s);
    w.RerunOnSaveAction->trigger();
    dir.write("Cmd.txt", Commands(2));
    QTRY_VERIFY(w.Rerun->pending());
    w.RerunOnSaveAction->trigger();
    QVERIFY(!w.Rerun->pending());
    // And on again watches again, in the folder current then.
    w.Rerun->setQuiet(kQuiet);
    w.RerunOnSaveAction->trigger();
    dir.write("Axyz.txt", kPoints);
    QTRY_COMPARE(runs.count(), 1);
}

// The folder removed and made again with its files before the window looks (rm -rf wa && mkdir wa && cp ...):
// another folder under the same name, which the watch enters; the next save runs there, and so does PUSK.
void RerunOnSaveTest::aFolderMadeAgainIsEntered()
{
    TempDir dir;
    const std::filesystem::path folder = dir.path() / "wa";
    const auto fill = [&] {
        std::filesystem::create_directory(folder);
        dir.write("wa/Axyz.txt", kPoints);
        dir.write("wa/Cmd.txt", Commands(2));
    };
    fill();
    std::filesystem::current_path(folder);
    const auto workingDirectory = IdentityOf(".");
    RecordingForm w;
    w.Rerun->setQuiet(kQuiet);
    w.show();
    w.RerunOnSaveAction->trigger();
    QTRY_VERIFY(dir.exists("wa/Otvet.txt"));  // turning the watch on runs once at once
    QSignalSpy runs(&w, &TkvpForm1::runEnded);
    QSignalSpy gone(w.Rerun, &RerunOnSave::folderGone);

    std::filesystem::remove_all(folder);
    fill();
    QTRY_COMPARE(runs.count(), 1);  // the files as they came into the new folder
    QCOMPARE(ReportedPoints(folder), 2);
    // The window works in the new folder, held open; the process's working directory is still the folder removed.
    QCOMPARE(IdentityOf("/proc/self/fd/" + std::to_string(w.Input().Folder())), IdentityOf(folder));
    QCOMPARE(w.Folder(), QString::fromStdString(folder.string()));
    QCOMPARE(IdentityOf("."), workingDirectory);

    // A save in the new folder runs there.
    dir.write("wa/Cmd.txt", Commands(3));
    QTRY_COMPARE(runs.count(), 2);
    QCOMPARE(ReportedPoints(folder), 3);
    // And PUSK writes its report there.
    std::filesystem::remove(folder / "Otvet.txt");
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    QCOMPARE(ReportedPoints(folder), 3);
    QTest::qWait(kWellPastQuietMs);
    QCOMPARE(runs.count(), 3);
    QCOMPARE(gone.count(), 0);  // never seen gone: made again before the window looked
    QCOMPARE(w.boxes, QStringList());
    std::filesystem::current_path(dir.path());
}

QTEST_MAIN(RerunOnSaveTest)
#include "rerun_on_save_test.moc"
