// The window program's command line, offscreen: help, version, usage errors, the folder to work in (files read
// and written there, a bad folder refused before any window exists) and --watch.
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>

#include "app/command_line.h"
#include "app/kvp_unit1.h"
#include "app/picture_control.h"
#include "app/rerun_on_save.h"
#include "app/start_up.h"
#include "tests/support/temp_dir.h"
#include "zorvanta/version.h"

using namespace zorvanta;
using zorvanta::testing::TempDir;

namespace {

// The command line goes through two stages. SettleCommandLine either ends it with an exit status,
// or gives no status but a watch flag and a held folder, and RunApplication then takes those two
// and runs the window until its loop ends. Settle and SettleBytes drive the first stage and keep
// its output as strings. RunApplication blocks, so a test of the second stage queues a zero timer
// first; that step works the window from inside the loop and clicks Exit, and the files are
// checked after the call returns. A null kvpForm1 is the sign that no window exists.
const char* kPoints = "Points\n1 0 20 0 A\n2 20 20 0 B\n3 20 20 10 C\n0\n";
// Goes with kPoints. Two tests expect a report of 16 lines from this pair, so a point or command
// added to either text means working out that count again.
const char* kCommands = "Commands\n1 1\n1 2 1\n1 3 2\n0\n";

struct Settled {
    // No value means go on and open the window. A value is the exit status: 0 after help or
    // version, 2 after a refusal.
    std::optional<int> status;
    bool watch = false;
    // Filled when the window is to start in a named folder, empty after a refusal. RunApplication
    // takes it by move, so a test that goes on to the window keeps its Settled non-const.
    std::optional<FolderInput> folder;
    std::string out;
    std::string err;
};

// Puts a program name in front, because the parser expects the whole argument list with the
// program first. No raw bytes are passed here; SettleBytes covers that.
Settled Settle(const QStringList& arguments)
{
    Settled settled;
    std::ostringstream out;
    std::ostringstream err;
    // The struct starts with false, so without this line the check in windowWorksInTheFolder that
    // watch is off would pass even if nothing had set it.
    settled.watch = true;  // poison: a start must set it
    settled.status = SettleCommandLine(QStringList{"zorvanta"} + arguments, settled.watch, settled.folder, out, err);
    settled.out = out.str();
    settled.err = err.str();
    return settled;
}

// The same from the command line's bytes, as main() gives them: the arguments as QString holds them, and the bytes.
Settled SettleBytes(const std::vector<std::string>& arguments)
{
    // The program name goes into the bytes too, so both lists have the same length and order.
    std::vector<std::string> raw{"zorvanta"};
    raw.insert(raw.end(), arguments.begin(), arguments.end());
    QStringList strings;
    // Under UTF-8 a byte such as 0xFF decodes to U+FFFD and cannot be recovered from the QString,
    // which is why the raw bytes are handed over as well.
    for (const std::string& a : raw) strings << QString::fromLocal8Bit(a);
    // Unlike in Settle, watch stays false at first: the caller that passes --watch expects true,
    // so only a real write can satisfy it.
    Settled settled;
    std::ostringstream out;
    std::ostringstream err;
    settled.status = SettleCommandLine(strings, settled.watch, settled.folder, out, err, raw);
    settled.out = out.str();
    settled.err = err.str();
    return settled;
}

// Ends the event loop with 99 when a step leaves it early (a failed check returns), so that the fault fails the
// test instead of hanging it.
struct EndLoopUnlessExited {
    // Set as the last statement of a step. QVERIFY, QCOMPARE and QTRY_COMPARE return from the step
    // on failure and so skip it.
    bool exited = false;
    ~EndLoopUnlessExited()
    {
        if (!exited) QCoreApplication::exit(99);
    }
};

}  // namespace

// Qt Test runs the private slots in the order declared and feeds each test from the slot of the
// same name ending in _data. The tests that expect no window stand before the two that open one.
class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    void commandLine_data();
    void commandLine();
    void helpAndVersionEndWithoutAWindow();
    void usageErrorsAreRefused_data();
    void usageErrorsAreRefused();
    void badFolderIsRefusedBeforeAnyWindow_data();
    void badFolderIsRefusedBeforeAnyWindow();
    void aRefusedFolderIsNamedByTheOneEscapingRule();
    void aFolderWhoseNameIsNoUtf8IsWorkedIn();
    void windowWorksInTheFolder();
    void watchStartsTheWindowWatching();
};

void StartUpTest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The enum travels as an int, so it needs no metatype of its own to be a column.
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("watch");
    QTest::addColumn<QString>("folder");  // "-" for none
    using A = CommandLine::Action;
    QTest::newRow("nothing") << QStringList{} << int(A::Start) << false << "-";
    QTest::newRow("folder") << QStringList{"work"} << int(A::Start) << false << "work";
    QTest::newRow("watch and folder") << QStringList{"--watch", "/a b/c"} << int(A::Start) << true << "/a b/c";
    QTest::newRow("folder, then watch") << QStringList{"x", "--watch"} << int(A::Start) << true << "x";
    // After "--" an argument is a folder even with a leading dash; without it "-dir" would be read
    // as options.
    QTest::newRow("folder that looks like an option") << QStringList{"--", "-dir"} << int(A::Start) << false << "-dir";
    QTest::newRow("help") << QStringList{"--help"} << int(A::ShowHelp) << false << "-";
    // Help wins over whatever else is given, and nothing else is kept: watch is false and the
    // folder absent although both were on the line.
    QTest::newRow("-h among others") << QStringList{"--watch", "-h", "x"} << int(A::ShowHelp) << false << "-";
    QTest::newRow("version") << QStringList{"--version"} << int(A::ShowVersion) << false << "-";
    QTest::newRow("-v") << QStringList{"-v"} << int(A::ShowVersion) << false << "-";
    QTest::newRow("unknown option") << QStringList{"--frob"} << int(A::UsageError) << false << "-";
    // A usage error carries no folder either, not even the first of the two.
    QTest::newRow("two folders") << QStringList{"a", "b"} << int(A::UsageError) << false << "-";
    QTest::newRow("watch takes no value") << QStringList{"--watch=yes"} << int(A::UsageError) << false << "-";
}

// Tests the parser alone. The folder comes back as text and nothing is opened, so the names in the
// rows need not exist.
void StartUpTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(bool, watch);
    QFETCH(QString, folder);
    const CommandLine line = ParseCommandLine(QStringList{"/usr/bin/zorvanta"} + arguments);
    QCOMPARE(int(line.action), action);
    QCOMPARE(line.watch, watch);
    // value_or turns an absent folder into the rows' "-" mark. A folder really named "-" would
    // look the same, so no row uses one.
    QCOMPARE(line.folder.value_or("-"), folder);
}

void StartUpTest::helpAndVersionEndWithoutAWindow()
{
    const Settled version = Settle({"--version"});
    QCOMPARE(version.status, std::optional<int>(0));
    QCOMPARE(version.out, std::string("zorvanta ") + kVersion + "\n");
    QCOMPARE(version.err, std::string());

    const Settled help = Settle({"--help"});
    QCOMPARE(help.status, std::optional<int>(0));
    QCOMPARE(help.err, std::string());
    const QString text = QString::fromStdString(help.out);
    // The usage line is compared exactly, the rest only for the words that must occur, so the
    // help's wording can change freely.
    QVERIFY2(text.startsWith("Usage: zorvanta [--watch] [FOLDER]\n"), qPrintable(text));
    for (const char* part : {"--watch", "--version", "--help", "FOLDER", "Axyz.txt", "Cmd.txt", "Otvet.txt"})
        QVERIFY2(text.contains(part), part);
    QVERIFY(!kvpForm1);
}

void StartUpTest::usageErrorsAreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstLine");
    // The message names the option without its dashes: --frob is reported as 'frob'.
    QTest::newRow("unknown option") << QStringList{"--frob"} << "zorvanta: Unknown option 'frob'.";
    QTest::newRow("two folders") << QStringList{"a", "b"} << "zorvanta: one FOLDER at most, not 2.";
}

void StartUpTest::usageErrorsAreRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstLine);
    TempDir dir;
    const Settled settled = Settle(arguments);
    QCOMPARE(settled.status, std::optional<int>(2));
    QCOMPARE(settled.out, std::string());
    const QString err = QString::fromStdString(settled.err);
    // Section 0 to 0 is the text before the first line break, here the reason. The usage text must
    // follow after one blank line, on the error stream and not on the output.
    QCOMPARE(err.section('\n', 0, 0), firstLine);
    QVERIFY(err.contains("\n\nUsage: zorvanta [--watch] [FOLDER]\n"));
    // TempDir makes its folder the current one, so this shows that a refused command line did not
    // change directory.
    QCOMPARE(std::filesystem::current_path(), dir.path());
    QVERIFY(!settled.folder);
    QVERIFY(!kvpForm1);
}

void StartUpTest::badFolderIsRefusedBeforeAnyWindow_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing" << "No such file or directory";
    QTest::newRow("missing inside") << "missing/deeper" << "No such file or directory";
    QTest::newRow("a file") << "Axyz.txt" << "Not a directory";
    // An empty name counts as a folder that was given and is refused; it does not fall back to the
    // current folder.
    QTest::newRow("empty") << "" << "No such file or directory";
}

void StartUpTest::badFolderIsRefusedBeforeAnyWindow()
{
    QFETCH(QString, folder);
    QFETCH(QString, reason);
    TempDir dir;
    // The "a file" row needs this file to exist; otherwise it would get the reason for a missing
    // name.
    dir.write("Axyz.txt", kPoints);
    const Settled settled = Settle({"--watch", folder});
    QCOMPARE(settled.status, std::optional<int>(2));
    QCOMPARE(QString::fromStdString(settled.err),
             "zorvanta: cannot work in the folder \"" + folder + "\": " + reason + "\n");
    QCOMPARE(settled.out, std::string());
    QCOMPARE(std::filesystem::current_path(), dir.path());
    QVERIFY(!settled.folder);
    QVERIFY(!kvpForm1);
    // Looks for windows of any kind, so a message box left open would be caught as well as the
    // main window.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void StartUpTest::aRefusedFolderIsNamedByTheOneEscapingRule()
{
    TempDir dir;
    struct Case {
        std::string folder;
        // The expected text including its surrounding quotes. TAB, line break and byte 0xFF become
        // escapes and a backslash is doubled, while quotes inside the name stay as they are.
        std::string named;
    } cases[] = {
        {"/nonexist\tx\ny", "\"/nonexist\\tx\\ny\""},
        {"/nonexist\xff", "\"/nonexist\\xFF\""},
        {"/non\\exist \"q\"", "\"/non\\\\exist \"q\"\""},  // a backslash doubled
    };
    for (const Case& c : cases) {
        const Settled settled = SettleBytes({c.folder});
        QCOMPARE(settled.status, std::optional<int>(2));
        // One line: no TAB nor line break of the name's own, no byte as U+FFFD.
        QCOMPARE(QString::fromStdString(settled.err),
                 QString::fromStdString("zorvanta: cannot work in the folder " + c.named + ": No such file or directory\n"));
        QVERIFY(!settled.folder);
    }
}

void StartUpTest::aFolderWhoseNameIsNoUtf8IsWorkedIn()
{
    TempDir dir;
    // The first two f are letters and the escape is one byte. A hex escape swallows every hex
    // digit after it, so no such digit may follow here.
    const std::string name = "d-ff\xff";
    std::filesystem::create_directory(dir.path() / name);
    dir.write(name + "/Axyz.txt", kPoints);
    dir.write(name + "/Cmd.txt", kCommands);
    const Settled settled = SettleBytes({"--watch", name});
    QCOMPARE(settled.err, std::string());
    QCOMPARE(settled.status, std::nullopt);
    QVERIFY(settled.folder);
    // The folder was given by a relative name, but the path held is absolute and keeps the byte
    // 0xFF unchanged.
    QCOMPARE(settled.folder->Path(), (dir.path() / name).string());
    QVERIFY(settled.watch);
}

void StartUpTest::windowWorksInTheFolder()
{
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "work");
    dir.write("work/Axyz.txt", kPoints);
    dir.write("work/Cmd.txt", kCommands);
    // A decoy: a run that read the current folder instead of "work" would find this text and no
    // commands in it.
    dir.write("Cmd.txt", "Elsewhere\n0\n");

    Settled settled = Settle({"work"});
    QCOMPARE(settled.status, std::nullopt);
    QVERIFY(!settled.watch);
    QCOMPARE(settled.err, std::string());
    // The folder is held, not entered: the process's working directory stays.
    QVERIFY(settled.folder);
    QCOMPARE(settled.folder->Path(), (dir.path() / "work").string());
    QCOMPARE(std::filesystem::current_path(), dir.path());

    // Owns the timer below, whose step refers to this function's locals; once context is gone the
    // step can no longer fire.
    QObject context;
    QTimer::singleShot(0, &context, [&] {
        // Must come before the first check, so that its destructor runs on whichever path leaves
        // the step.
        EndLoopUnlessExited guard;
        QVERIFY(kvpForm1);
        QVERIFY(!kvpForm1->RerunOnSaveAction->isChecked());
        QCOMPARE(kvpForm1->Folder(), QString::fromStdString((dir.path() / "work").string()));
        // The order matters: OtvetBMP does nothing until a run has drawn, and Exit ends the loop.
        QTest::mouseClick(kvpForm1->Pusk, Qt::LeftButton);
        QTest::mouseClick(kvpForm1->OtvetBMP, Qt::LeftButton);
        QTest::mouseClick(kvpForm1->Exit, Qt::LeftButton);
        guard.exited = true;
    });
    QCOMPARE(RunApplication(settled.watch, std::move(settled.folder)), 0);
    QCOMPARE(std::filesystem::current_path(), dir.path());
    // The run read the folder's files and wrote its report and picture there, and nothing beside it.
    const auto lines = testing::SplitReport(dir.read("work/Otvet.txt"));
    QCOMPARE(lines.size(), std::size_t(16));
    // Only the first eight characters are compared, since the heading goes on with bytes that are
    // not UTF-8.
    QCOMPARE(QString::fromStdString(lines[0]).left(8), QString("Axyz.txt"));
    QVERIFY(dir.exists("work/OtvetBMP.bmp"));
    QVERIFY(!dir.exists("Otvet.txt"));
    QVERIFY(!dir.exists("OtvetBMP.bmp"));
}

void StartUpTest::watchStartsTheWindowWatching()
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", kCommands);  // drawable: --watch runs at once, and a run that faults shows its box
    Settled settled = Settle({"--watch", dir.path().c_str()});
    QCOMPARE(settled.status, std::nullopt);
    QVERIFY(settled.watch);
    QVERIFY(settled.folder);

    QObject context;
    QTimer::singleShot(0, &context, [&] {
        EndLoopUnlessExited guard;
        QVERIFY(kvpForm1);
        QVERIFY(kvpForm1->RerunOnSaveAction->isChecked());
        QCOMPARE(kvpForm1->Image1->contextMenuPolicy(), Qt::ActionsContextMenu);
        QVERIFY(kvpForm1->Image1->actions().contains(kvpForm1->RerunOnSaveAction));
        // Shortens the wait before the second run; set before the file is written again below.
        kvpForm1->Rerun->setQuiet(std::chrono::milliseconds(10));
        // Must be connected before the first run ends, or the count of 1 below would not be
        // reached.
        QSignalSpy spy(kvpForm1, &TkvpForm1::runEnded);
        QTRY_COMPARE(spy.count(), 1);  // --watch runs once at once
        // With the first report gone, the one read at the end can only come from the second run.
        std::filesystem::remove(dir.path() / "Otvet.txt");
        // The same text again: saving the file is enough to start a run, its content need not
        // differ.
        dir.write("Cmd.txt", kCommands);
        QTRY_COMPARE(spy.count(), 2);
        QTest::mouseClick(kvpForm1->Exit, Qt::LeftButton);
        guard.exited = true;
    });
    QCOMPARE(RunApplication(settled.watch, std::move(settled.folder)), 0);
    QCOMPARE(testing::SplitReport(dir.read("Otvet.txt")).size(), std::size_t(16));
}

// Makes the QApplication and runs the slots. A Q_OBJECT class in a .cpp file needs its moc output
// included, as below, or the program does not link.
QTEST_MAIN(StartUpTest)
#include "start_up_test.moc"
