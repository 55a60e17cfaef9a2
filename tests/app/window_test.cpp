// The main window, offscreen: its controls as designed, the host it gives a run, its boxes, the buttons PUSK,
// Exit and OtvetBMP, and start-up.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QSettings>
#include <QTemporaryDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <set>
#include <algorithm>
#include <string>
#include <vector>

#include "app/kvp_unit1.h"
#include "app/picture_control.h"
#include "app/problems_panel.h"
#include "app/start_up.h"
#include "app/window_explorer.h"
#include "picture/bitmap.h"
#include "picture/bmp_file.h"
#include "run/run.h"
#include "tests/support/small_picture.h"
#include "tests/support/temp_dir.h"
#include "zorvanta/version.h"

using namespace zorvanta;
using zorvanta::testing::TempDir;

namespace {

// The window with its boxes recorded instead of shown.
class RecordingForm : public TkvpForm1 {
public:
    // "icon|caption|text|buttons|format" for every box, in the order shown.
    QStringList boxes;

protected:
    // Takes the place of showing the box, which would wait for a click that nobody makes
    // offscreen. It returns at once, as if the box had been dismissed, so the code that asked for
    // it goes on.
    void ExecBox(QMessageBox& box) override
    {
        // Two icons are told apart because the window uses two: none for ShowMessage and critical
        // for ShowError. Any other icon reads as "other" and fails the comparison.
        const char* icon = box.icon() == QMessageBox::NoIcon     ? "none"
                           : box.icon() == QMessageBox::Critical ? "critical"
                                                                 : "other";
        const QString buttons = box.standardButtons() == QMessageBox::Ok ? "OK" : "other";
        // Anything but plain text counts as "rich", the toolkit's automatic choice included, since
        // that would turn tags in a message into formatting.
        const QString format = box.textFormat() == Qt::PlainText ? "plain" : "rich";
        boxes << QStringList{icon, box.windowTitle(), box.text(), buttons, format}.join('|');
    }

public:
    // "proposed|filters|selected filter" for every save dialog asked for, and the answers to give, in turn: the
    // name typed (empty: cancelled) and the filter chosen.
    QStringList dialogs;
    // Used up from the front, one for each dialog. When none is left the dialog counts as
    // cancelled.
    QList<QPair<QString, QString>> answers;

protected:
    // selectedFilter goes both ways: on entry it is the filter the window proposes, on return the
    // one the user chose.
    QString ExecSaveDialog(const QString& proposed, const QString& filters, QString& selectedFilter) override
    {
        // Recorded before the answer is looked at, so that the proposed filter is kept and a
        // cancelled dialog is listed too.
        dialogs << QStringList{proposed, filters, selectedFilter}.join('|');
        if (answers.isEmpty()) return QString();
        // takeFirst removes the pair from the queue and the binding holds its own copy, so the
        // names stay valid after the removal.
        const auto [name, filter] = answers.takeFirst();
        selectedFilter = filter;
        return name;
    }
};

// These four must match the window's filter texts letter for letter: they are compared with what
// it proposes and handed back as the user's choice.
const QString kPngFilter = "PNG image (*.png)";
const QString kSvgFilter = "SVG drawing in layers (*.svg)";
const QString kPdfFilter = "PDF document (*.pdf)";
const QString kBmpFilter = "BMP image (*.bmp)";
// Joined with ";;", the separator Qt's file dialogs use between filters. It is built from the four
// strings above when the program starts, so it must stay below them. The order of the kinds is
// part of what the tests compare.
const QString kFilters = QStringList{kPngFilter, kSvgFilter, kPdfFilter, kBmpFilter}.join(";;");

// The house example in the temporary folder.
void WriteHouse(const TempDir& dir)
{
    // The source folder comes from the build as a macro, so the example is found whatever the
    // current folder is.
    const std::filesystem::path house = std::filesystem::path(ZORVANTA_SOURCE_DIR) / "examples" / "house";
    // copy_file throws when the source is missing or the target already exists, so this is to be
    // called once for each fresh folder.
    for (const char* name : {"Axyz.txt", "Cmd.txt"}) std::filesystem::copy_file(house / name, dir.path() / name);
}

// Builds the same five fields that RecordingForm joins for a box. A change to that format has to
// be made here too.
QString ErrorBox(const QString& text) { return "critical|Zorvanta|" + text + "|OK|plain"; }

// The names directly in a folder, not those further down. A set is used because a directory is
// listed in no particular order. Tests compare the whole set, so that a stray or temporary file
// left by a save shows up.
std::set<std::string> Entries(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// File contents are read as strings, so expected bytes are converted to the same type before they
// are compared.
std::string AsString(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Shows the window so that Image1 has `size`.
void ShowWithImageSize(QWidget& window, QSize size)
{
    // The margins round Image1 as designed: 14 left and 12 right make 26, 31 above and 8 below
    // make 39. For a picture of 3 x 2 the window becomes 29 x 41.
    window.resize(size.width() + 26, size.height() + 39);
    window.show();
}

// Ends the event loop with 99 should it still be running `events` events from now, so that a fault fails the
// test instead of hanging it. The count is of event rounds, not of time.
void EndLoopAfter(QObject* context, int events)
{
    // Each firing queues the next one with a count one lower, so the exit comes in the round where
    // the count is 0. Started with 100, that is the 101st firing. Deleting the context drops the
    // timer that is waiting.
    QTimer::singleShot(0, context, [context, events] {
        if (events == 0)
            QCoreApplication::exit(99);
        else
            EndLoopAfter(context, events - 1);
    });
}

// Runs the application's event loop with `step` as its first event.
int ExecWith(std::function<void()> step)
{
    // Both timers hang on this object. When it goes at the end of the function, the rest of the
    // countdown goes with it and cannot end a later loop.
    QObject context;
    // Queued before the countdown, so the step has its turn before the loop can be ended with 99.
    QTimer::singleShot(0, &context, std::move(step));
    EndLoopAfter(&context, 100);
    // Gives the exit code the step caused, or 99 if the step left the loop running. Callers
    // compare the code to tell the two apart.
    return QCoreApplication::exec();
}

}  // namespace

// The tests click the controls and read the results from three places: the boxes and dialogs that
// RecordingForm records, the files in a TempDir, and the bitmap held by Image1. A test that
// presses PUSK makes a TempDir first, because the run reads and writes in the current folder. What
// ends the program is tried inside a running event loop, through ExecWith or RunApplication.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void windowAsDesigned();
    void controlsAsDesigned_data();
    void controlsAsDesigned();
    void tabOrder();
    void image1KeepsItsMargins_data();
    void image1KeepsItsMargins();
    void hostReadsTheControls();
    void pictureCanvasIsMadeOnceAtTheFirstSize();
    void image1ShowsThePictureUnscaled();
    void boxesHaveTheTitleAndOneOkButton();
    void puskRunsARunInTheCurrentFolder();
    void puskRepaintsImage1();
    void puskShowsTheErrorOfTheLText_data();
    void puskShowsTheErrorOfTheLText();
    void exitEndsTheEventLoop();
    void endProcessEndsTheLoopWithItsCode_data();
    void endProcessEndsTheLoopWithItsCode();
    void fatalStopAfterPuskEndsTheProgram();
    void startUpShowsTheWindowMaximized();
    void otvetBmpDoesNothingBeforeTheFirstDrawing_data();
    void otvetBmpDoesNothingBeforeTheFirstDrawing();
    void otvetBmpSavesThePicture();
    void otvetBmpFailureKeepsWhatStoodThere();
    // Qt Test knows this name and the next by themselves, wherever they stand in the list:
    // initTestCase runs once before the first test, init before each test and each data row.
    void initTestCase();
    void init();
    void pictureMenuIsDisabledUntilTheFirstDrawing();
    void savePictureAsWritesTheKindTheNameAsks_data();
    void savePictureAsWritesTheKindTheNameAsks();
    void savePictureAsRemembersTheFolderAndTheKind();
    void savePictureAsFailureShowsTheErrorBox();
    void savePictureAsRefusesWhatIsNoPictureFile_data();
    void savePictureAsRefusesWhatIsNoPictureFile();
    void savePictureAsThroughALinkKeepsTheLink();
    void copyPicturePutsTheBitmapOnTheClipboard();
};

// The settings the window remembers go to a folder of the test's own, never the user's: XDG_CONFIG_HOME is set
// before anything reads settings, and the settings file is checked to lie there.
QTemporaryDir* settingsFolder = nullptr;

void WindowTest::initTestCase()
{
    settingsFolder = new QTemporaryDir;
    QVERIFY(settingsFolder->isValid());
    // Must come before the first QSettings is made, since Qt works out the place of its settings
    // once and keeps it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsFolder->path()));
    // The slash at the end matters: without it a neighbouring folder whose name merely begins the
    // same way would pass.
    QVERIFY(QSettings("Zorvanta", "Zorvanta").fileName().startsWith(settingsFolder->path() + "/"));
}

void WindowTest::init()
{
    // Each test starts without remembered settings.
    QSettings("Zorvanta", "Zorvanta").clear();
}

void WindowTest::windowAsDesigned()
{
    RecordingForm w;
    QCOMPARE(w.windowTitle(), QString("Zorvanta ") + kVersion + "     Zorvanta team");
    QCOMPARE(w.objectName(), QString("kvpForm1"));
    QVERIFY(w.isWindow());
    // The window is not shown in this test, so these are the size and place it is built with,
    // before any window system can change them.
    QCOMPARE(w.size(), QSize(538, 423));
    QCOMPARE(w.pos(), QPoint(0, 0));
    QCOMPARE(w.font().pixelSize(), 11);
    // The window's background must be the colour buttons have, whatever that colour is in the
    // style at hand.
    QCOMPARE(w.palette().color(QPalette::Window), w.palette().color(QPalette::Button));

    // The label of the edit box.
    auto* label = w.findChild<QLabel*>();
    // The search gives no name and so takes the first QLabel it finds; another label in the window
    // could be picked instead. A null ends the test here, before the pointer is used.
    QVERIFY(label);
    QCOMPARE(label->text(), QString("L  "));
    // The label ends at 98 + 11 = 109, three pixels before the edit box that starts at 112.
    QCOMPARE(label->geometry(), QRect(98, 6, 11, 13));
    QCOMPARE(label->buddy(), w.findChild<QLineEdit*>("LabeledEditL"));
    QCOMPARE(label->font().pixelSize(), 11);
}

void WindowTest::controlsAsDesigned_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry");
    // "picture" is no class name but a mark for the branch that checks Image1 by itself. The tag
    // of each row is the control's object name, by which the test looks it up.
    QTest::newRow("Image1") << "picture" << "" << QRect(14, 31, 512, 384);
    QTest::newRow("Pusk") << "QPushButton" << "PUSK" << QRect(0, 0, 75, 25);
    QTest::newRow("LabeledEditL") << "QLineEdit" << "0" << QRect(112, 2, 65, 21);
    QTest::newRow("Nomera") << "QCheckBox" << "Nomera" << QRect(216, 8, 65, 17);
    QTest::newRow("Exit") << "QPushButton" << "Exit" << QRect(408, 0, 75, 25);
    QTest::newRow("OtvetBMP") << "QPushButton" << "OtvetBMP" << QRect(312, 0, 75, 25);
}

void WindowTest::controlsAsDesigned()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QRect, geometry);
    RecordingForm w;
    // isVisible is false for a control whose window has not been shown, so the window has to be
    // shown first.
    w.show();
    const QString name = QTest::currentDataTag();
    auto* control = w.findChild<QWidget*>(name);
    // Without this check a renamed control would be a null pointer in the lines below.
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), static_cast<QWidget*>(&w));
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->font().pixelSize(), 11);
    QVERIFY(control->isVisible());
    if (kind == "picture") {
        QVERIFY(dynamic_cast<PictureControl*>(control));
        QCOMPARE(control, static_cast<QWidget*>(w.Image1));
        // The bitmap is made by the first drawing. Until then the pointer is null, and other code
        // relies on that to tell that there is nothing to save.
        QVERIFY(!w.Image1->Picture().get());  // empty at start
        QCOMPARE(control->focusPolicy(), Qt::NoFocus);
        // A picture has no text and no ticked state, so the checks below do not apply to it.
        return;
    }
    // Compares the exact class name: a subclass with its own Q_OBJECT would fail here although a
    // cast would accept it.
    QCOMPARE(QString(control->metaObject()->className()), kind);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        QCOMPARE(edit->text(), text);
    } else {
        // QPushButton and QCheckBox share this base class, which has both the text and the ticked
        // state.
        auto* button = qobject_cast<QAbstractButton*>(control);
        QCOMPARE(button->text(), text);
        QVERIFY(!button->isChecked());
    }
}

void WindowTest::tabOrder()
{
    RecordingForm w;
    w.show();
    // Keyboard focus belongs to the active window. Until this window is active, focusWidget can be
    // null, and the key clicks below would have no target.
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Pusk->setFocus();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.Pusk));
    QStringList visited;
    // Five steps for five controls, so the last one has to come back to Pusk and the ring is shown
    // to be closed. Image1 takes no focus and does not appear.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    // The order is not the one on screen: Exit at x 408 comes before OtvetBMP at x 312. Sorting
    // the controls by place would break this.
    QCOMPARE(visited, (QStringList{"LabeledEditL", "Nomera", "Exit", "OtvetBMP", "Pusk"}));
}

void WindowTest::image1KeepsItsMargins_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("image1");
    QTest::newRow("as designed") << QSize(538, 423) << QRect(14, 31, 512, 384);
    // Width 800 - 26 = 774 and height 600 - 39 = 561; the top left corner stays at 14, 31.
    QTest::newRow("larger") << QSize(800, 600) << QRect(14, 31, 774, 561);
    QTest::newRow("wide and low") << QSize(1000, 300) << QRect(14, 31, 974, 261);
    // The width is 30 - 26 = 4. The height would be 35 - 39 = -4 and is held at 0, so the control
    // gets an empty size and not a negative one.
    QTest::newRow("smaller than the margins") << QSize(30, 35) << QRect(14, 31, 4, 0);
}

void WindowTest::image1KeepsItsMargins()
{
    QFETCH(QSize, client);
    QFETCH(QRect, image1);
    RecordingForm w;
    w.show();
    w.resize(client);
    QCOMPARE(w.size(), client);
    QCOMPARE(w.Image1->geometry(), image1);
    // The size the host reports to a run must be that of the control now, since the first drawing
    // takes its bitmap size from it.
    QCOMPARE(w.PictureControlSize(), (PixelSize{image1.width(), image1.height()}));
    // The other controls stay where they were designed.
    QCOMPARE(w.Exit->geometry(), QRect(408, 0, 75, 25));
}

void WindowTest::hostReadsTheControls()
{
    RecordingForm w;
    w.show();
    QCOMPARE(w.LText(), std::string("0"));
    struct Case { QString typed; std::string lText; };
    // The blanks round 12 must survive, as the run itself decides whether they are allowed. The
    // last case shows that the text is handed over as UTF-8: U+0416 becomes the two bytes D0 96.
    const Case cases[] = {{" 12 ", " 12 "}, {"", ""}, {QString::fromUtf8("L\u0416"), "L\xD0\x96"}};
    for (const Case& c : cases) {
        w.LabeledEditL->setText(c.typed);
        QCOMPARE(w.LText(), c.lText);
    }

    // Ticked and unticked through real clicks, so the host is seen to read the box each time and
    // not a value kept from before.
    QVERIFY(!w.NomeraTicked());
    QTest::mouseClick(w.Nomera, Qt::LeftButton);
    QVERIFY(w.NomeraTicked());
    QTest::mouseClick(w.Nomera, Qt::LeftButton);
    QVERIFY(!w.NomeraTicked());

    // The whole screen is expected, not the part that panels and task bars leave free.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QCOMPARE(w.ScreenSize(), (PixelSize{screen.width(), screen.height()}));
}

void WindowTest::pictureCanvasIsMadeOnceAtTheFirstSize()
{
    RecordingForm w;
    w.show();
    QVERIFY(!w.Image1->Picture().get());
    // The first call makes the bitmap at the size Image1 has now, 512 x 384. The reference points
    // to the object Image1 holds, as the next check shows by its address.
    Bitmap& first = w.PictureCanvas();
    QCOMPARE(w.Image1->Picture().get(), &first);
    QCOMPARE(first.width(), 512);
    QCOMPARE(first.height(), 384);
    // A new canvas is white all over, so a run may draw on it without clearing it first.
    QVERIFY(std::all_of(first.pixels().begin(), first.pixels().end(), [](auto p) { return p == kWhite; }));

    // A mark in the picture: if it is still there after the resize, the pixels were kept and not
    // just the size.
    first.setPixel(5, 5, kBlack);
    w.resize(700, 500);
    // Image1 has grown, 700 - 26 = 674 and 500 - 39 = 461, while the canvas below stays 512 x 384.
    // The two sizes may differ from here on.
    QCOMPARE(w.PictureControlSize(), (PixelSize{674, 461}));
    Bitmap& later = w.PictureCanvas();
    QCOMPARE(&later, &first);
    QCOMPARE(later.width(), 512);
    QCOMPARE(later.height(), 384);
    QCOMPARE(later.pixel(5, 5), kBlack);
}

void WindowTest::image1ShowsThePictureUnscaled()
{
    RecordingForm w;
    // Image1 must have this size when PictureCanvas is first called, for that fixes the bitmap at
    // 3 x 2. The window is enlarged only after that.
    ShowWithImageSize(w, QSize(3, 2));
    const QRgb background = w.palette().color(QPalette::Window).rgb();
    // Before the first drawing the picture area shows the window's background.
    const QImage empty = w.grab().toImage();
    QCOMPARE(empty.pixel(14, 31), background);
    QCOMPARE(empty.pixel(16, 32), background);

    testing::PaintSmallPicture(w.PictureCanvas());
    w.resize(538, 423);
    const QImage shown = w.grab().toImage();
    // Colours as alpha, red, green and blue, with the top row first. The second row mixes unequal
    // parts, so swapped channels would show, and a swap of the rows would show too.
    const QRgb expected[2][3] = {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, {0xFF000000, 0xFF123456, 0xFFFFFFFF}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) QCOMPARE(shown.pixel(14 + x, 31 + y), expected[y][x]);
    // Beside and below the picture, and far into the grown control: the background, no stretched picture.
    for (QPoint p : {QPoint(17, 31), QPoint(14, 33), QPoint(17, 33), QPoint(300, 200), QPoint(525, 414)})
        QCOMPARE(shown.pixel(p), background);
}

void WindowTest::boxesHaveTheTitleAndOneOkButton()
{
    RecordingForm w;
    // The blank at each end belongs to the message and must reach the box untrimmed.
    w.ShowMessage(" Программа прервана. Смотри файл Otvet.txt ");
    // The tags must appear as typed: error texts quote what the user entered, which may look like
    // markup.
    w.ShowError("A <b>bold</b> claim.");
    w.ShowMessage("second");
    QCOMPARE(w.boxes, (QStringList{
                          "none|Zorvanta| Программа прервана. Смотри файл Otvet.txt |OK|plain",
                          ErrorBox("A <b>bold</b> claim."),
                          "none|Zorvanta|second|OK|plain",
                      }));
}

void WindowTest::puskRunsARunInTheCurrentFolder()
{
    // TempDir becomes the current folder and is empty here, so the run finds neither input file.
    TempDir dir;
    RecordingForm w;
    w.show();
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    // Missing input gives no rows, so the report is just the headings and the L line. The high
    // bytes are not valid UTF-8 and the lines end in CR LF, so the file is compared as raw bytes.
    const std::string expected =
        "Axyz.txt \xD2\xEE\xF7\xEA\xE8\r\n"
        "     i     x     y     z\r\n"
        "Cmd.txt  \xCA\xEE\xEC\xE0\xED\xE4\xFB\r\n"
        "   Cmd    i1    i2    i3\r\n"
        "L=     0\r\n"
        "rPQWrite\r\n"
        "     i     P     Q\r\n";
    QCOMPARE(dir.read("Otvet.txt"), expected);
    // Missing files are no error to the user: no box appears and the window stays open.
    QCOMPARE(w.boxes, QStringList());
    QVERIFY(w.isVisible());
}

void WindowTest::puskRepaintsImage1()
{
    TempDir dir;
    RecordingForm w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Paints that showing the window has caused are delivered here, before the filter is in place,
    // so that only later ones are counted.
    QCoreApplication::sendPostedEvents();

    // Counts paint events on their way to Image1. Returning false lets the control handle them as
    // usual.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    w.Image1->installEventFilter(&counter);
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    // A request to repaint is only posted, not carried out at once. This delivers it without
    // starting an event loop.
    QCoreApplication::sendPostedEvents();
    QVERIFY(counter.paints > 0);
}

void WindowTest::puskShowsTheErrorOfTheLText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("lastReportLine");
    const QString commandHeading = "   Cmd    i1    i2    i3";
    // The run stops at the bad number, so the report ends with the headings of the commands,
    // before the L line. The message puts two single quotes on each side of the text, which leaves
    // four in a row for an empty box.
    QTest::newRow("fraction") << "1.5" << QStringList{ErrorBox("''1.5'' is not a valid integer value.")}
                              << commandHeading;
    QTest::newRow("empty") << "" << QStringList{ErrorBox("'''' is not a valid integer value.")} << commandHeading;
    QTest::newRow("trailing blank") << "12 " << QStringList{ErrorBox("''12 '' is not a valid integer value.")}
                                    << commandHeading;
    // Blanks before the number are accepted although one after it is not, so the text must not be
    // trimmed before it is converted.
    QTest::newRow("leading blanks") << "  -12" << QStringList() << "     i     P     Q";
}

void WindowTest::puskShowsTheErrorOfTheLText()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, boxes);
    QFETCH(QString, lastReportLine);
    TempDir dir;
    RecordingForm w;
    w.show();
    // The box starts with "0"; without this the keys would be added to it and give, say, 01.5.
    w.LabeledEditL->clear();
    QTest::keyClicks(w.LabeledEditL, typed);
    // Shows that the edit box takes any character, so a bad text is refused by the run and not by
    // the box.
    QCOMPARE(w.LabeledEditL->text(), typed);
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    QCOMPARE(w.boxes, boxes);

    const auto lines = testing::SplitReport(dir.read("Otvet.txt"));
    QVERIFY(!lines.empty());
    QCOMPARE(QString::fromStdString(lines.back()), lastReportLine);
    // The fifth line, after two headings each for the points and the commands. The number fills
    // six columns: three blanks and -12.
    if (boxes.isEmpty()) QCOMPARE(QString::fromStdString(lines[4]), QString("L=   -12"));
    // An error in the L text ends the run and not the program, so the user can correct it and
    // press PUSK again.
    QVERIFY(w.isVisible());
}

void WindowTest::exitEndsTheEventLoop()
{
    RecordingForm w;
    w.show();
    // Shows that the step ran to its end, apart from the exit code.
    bool clicked = false;
    const int exitCode = ExecWith([&] {
        QTest::mouseClick(w.Exit, Qt::LeftButton);
        clicked = true;
    });
    QVERIFY(clicked);
    // A 0 can only come from the Exit button here, because the countdown in ExecWith would give
    // 99.
    QCOMPARE(exitCode, 0);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.boxes, QStringList());
}

void WindowTest::endProcessEndsTheLoopWithItsCode_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("fatal stop") << 0;
    // With 0 alone, a window that ignored the code it was given would pass. The 3 shows that the
    // code is handed through.
    QTest::newRow("other code") << 3;
}

void WindowTest::endProcessEndsTheLoopWithItsCode()
{
    QFETCH(int, code);
    RecordingForm w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Called from inside the loop, as a run would do it: asking an event loop to exit has no
    // effect before it has started.
    const int exitCode = ExecWith([&] { w.EndProgram(code); });
    QCOMPARE(exitCode, code);
    QVERIFY(!w.isVisible());
    // Ending the program must leave this setting of the application switched on, or later windows
    // in the same process would no longer end the loop by closing.
    QVERIFY(QGuiApplication::quitOnLastWindowClosed());
    // Closing the window left no quit of its own waiting: a later loop runs until it is ended.
    QCOMPARE(ExecWith([] {}), 99);
}

// The run returns the fatal stop, and the window that a press of PUSK started it in ends the program with exit code
// 0 once the box is dismissed.
void WindowTest::fatalStopAfterPuskEndsTheProgram()
{
    TempDir dir;
    // Point number 2001 is what makes this run stop fatally; the rest of the input is well formed.
    dir.write("Axyz.txt", "Points\n2001 0 20 0\n0\n");
    dir.write("Cmd.txt", "Commands\n1 1\n0\n");
    RecordingForm w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The press happens inside the loop, because the window has to end that loop when the run
    // returns.
    const int exitCode = ExecWith([&] { QTest::mouseClick(w.Pusk, Qt::LeftButton); });
    QCOMPARE(exitCode, 0);
    QVERIFY(!w.isVisible());
    // Exactly one box is expected. RecordingForm returns from it at once, which stands for the
    // user dismissing it.
    QCOMPARE(w.boxes, QStringList{QString::fromUtf8("none|Zorvanta| Программа прервана. Смотри файл Otvet.txt |OK|plain")});
    QVERIFY(QGuiApplication::quitOnLastWindowClosed());
}

void WindowTest::startUpShowsTheWindowMaximized()
{
    // The global pointer must still be null, so that the window found later is the one
    // RunApplication made.
    QVERIFY(!kvpForm1);
    bool checked = false;
    QObject context;
    QTimer::singleShot(0, &context, [&] {
        QVERIFY(kvpForm1);
        // Set as soon as the window is known to exist. If a check below fails, the click on Exit
        // is skipped and the countdown ends the loop with 99, which fails the comparison with 0.
        checked = true;
        QVERIFY(kvpForm1->isVisible());
        QVERIFY(kvpForm1->isMaximized());
        QCOMPARE(kvpForm1->windowTitle(), QString("Zorvanta ") + kVersion + "     Zorvanta team");
        // How large a maximized window gets depends on the screen, so Image1 is compared with the
        // margins and not with fixed numbers.
        QCOMPARE(kvpForm1->Image1->geometry(),
                 QRect(14, 31, kvpForm1->width() - 26, kvpForm1->height() - 39));
        QTest::mouseClick(kvpForm1->Exit, Qt::LeftButton);
    });
    EndLoopAfter(&context, 100);
    QCOMPARE(RunApplication(), 0);
    QVERIFY(checked);
    // The pointer is null again once RunApplication returns, so it cannot be used to reach a
    // window that is gone.
    QVERIFY(!kvpForm1);
}

void WindowTest::otvetBmpDoesNothingBeforeTheFirstDrawing_data()
{
    QTest::addColumn<bool>("oldFile");
    QTest::newRow("no old file") << false;
    QTest::newRow("old file") << true;
}

void WindowTest::otvetBmpDoesNothingBeforeTheFirstDrawing()
{
    QFETCH(bool, oldFile);
    TempDir dir;
    if (oldFile) dir.write("OtvetBMP.bmp", "old picture");
    RecordingForm w;
    w.show();
    QTest::mouseClick(w.OtvetBMP, Qt::LeftButton);
    // Pressing the button too early is ignored silently, without a box.
    QCOMPARE(w.boxes, QStringList());
    if (oldFile) {
        QCOMPARE(dir.read("OtvetBMP.bmp"), std::string("old picture"));
        // The folder holds just the old file: nothing was written beside it either, such as a
        // half-made new file.
        QCOMPARE(Entries(dir.path()), std::set<std::string>{"OtvetBMP.bmp"});
    } else {
        QVERIFY(Entries(dir.path()).empty());
    }
    // A run that does not draw (it ends on its L text) leaves it so.
    w.LabeledEditL->setText("x");
    // This run writes its report, so the folder is no longer compared as a whole; only the picture
    // file counts from here.
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    QTest::mouseClick(w.OtvetBMP, Qt::LeftButton);
    // The run ended before it drew and so made no bitmap. An empty white one here would let
    // OtvetBMP overwrite an old picture.
    QVERIFY(!w.Image1->Picture().get());
    QCOMPARE(w.boxes, QStringList{ErrorBox("''x'' is not a valid integer value.")});
    QCOMPARE(dir.exists("OtvetBMP.bmp"), oldFile);
}

void WindowTest::otvetBmpSavesThePicture()
{
    TempDir dir;
    // Old content that must be gone completely after the save, with nothing of it left behind the
    // new picture.
    dir.write("OtvetBMP.bmp", std::string(300, 'o'));
    RecordingForm w;
    ShowWithImageSize(w, QSize(3, 2));
    // Paints the canvas directly instead of running a command file, so the file can be compared
    // byte for byte with the known one.
    testing::PaintSmallPicture(w.PictureCanvas());

    QTest::mouseClick(w.OtvetBMP, Qt::LeftButton);
    QCOMPARE(dir.read("OtvetBMP.bmp"), AsString(testing::kSmallPictureFile));
    // A second save must replace the file the first one wrote and give the same bytes.
    QTest::mouseClick(w.OtvetBMP, Qt::LeftButton);
    QCOMPARE(dir.read("OtvetBMP.bmp"), AsString(testing::kSmallPictureFile));
    // A larger window later still saves the picture at the size of its first drawing.
    w.resize(538, 423);
    QTest::mouseClick(w.OtvetBMP, Qt::LeftButton);
    QCOMPARE(dir.read("OtvetBMP.bmp"), AsString(testing::kSmallPictureFile));

    QCOMPARE(w.boxes, QStringList());
    // No run took place, so there is no report, and the save left no file of its own beside the
    // picture.
    QCOMPARE(Entries(dir.path()), std::set<std::string>{"OtvetBMP.bmp"});
}

void WindowTest::otvetBmpFailureKeepsWhatStoodThere()
{
    TempDir dir;
    // A folder with the picture's name makes the save fail whatever rights the test runs with. The
    // file inside it shows that the folder was neither removed nor replaced.
    std::filesystem::create_directory(dir.path() / "OtvetBMP.bmp");
    dir.write("OtvetBMP.bmp/inside", "kept");
    RecordingForm w;
    ShowWithImageSize(w, QSize(3, 2));
    testing::PaintSmallPicture(w.PictureCanvas());

    QTest::mouseClick(w.OtvetBMP, Qt::LeftButton);
    // The button uses a bare file name, but the message gives the full path, so the user can see
    // which folder is meant.
    const QString full = QString::fromStdString((std::filesystem::current_path() / "OtvetBMP.bmp").string());
    QCOMPARE(w.boxes, QStringList{ErrorBox("Cannot create file \"" + full + "\". Is a directory.")});
    QVERIFY(std::filesystem::is_directory(dir.path() / "OtvetBMP.bmp"));
    QCOMPARE(dir.read("OtvetBMP.bmp/inside"), std::string("kept"));
    QCOMPARE(Entries(dir.path()), std::set<std::string>{"OtvetBMP.bmp"});
    QVERIFY(w.isVisible());  // the window goes on
}

void WindowTest::pictureMenuIsDisabledUntilTheFirstDrawing()
{
    TempDir dir;
    WriteHouse(dir);
    RecordingForm w;
    w.show();
    QCOMPARE(w.Image1->contextMenuPolicy(), Qt::ActionsContextMenu);
    // The picture's two actions first, then a separator before Problems, Report and re-run on save, then the
    // folder.
    const QList<QAction*> actions = w.Image1->actions();
    // The count and the places are checked together: an action added to this menu changes both and
    // needs this test adapted.
    QCOMPARE(actions.size(), 7);
    QCOMPARE(actions[6], w.Explorer->OpenFolder);
    QCOMPARE(actions.mid(0, 2), (QList<QAction*>{w.SavePictureAs, w.CopyPicture}));
    QCOMPARE(w.SavePictureAs->text(), QString::fromUtf8("Save picture as\u2026"));
    QCOMPARE(w.CopyPicture->text(), QString("Copy picture"));
    QVERIFY(actions[2]->isSeparator());
    QCOMPARE(actions.mid(3, 2), (QList<QAction*>{w.Problems->ProblemsAction, w.Problems->ReportAction}));
    QCOMPARE(actions[5], w.RerunOnSaveAction);
    QVERIFY(!w.SavePictureAs->isEnabled());
    QVERIFY(!w.CopyPicture->isEnabled());

    // A run that does not draw leaves them so.
    w.LabeledEditL->setText("x");
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    QVERIFY(!w.SavePictureAs->isEnabled());
    QVERIFY(!w.CopyPicture->isEnabled());
    // Triggering a disabled action does nothing, so no dialog may have been asked for.
    w.SavePictureAs->trigger();
    QCOMPARE(w.dialogs, QStringList());

    w.LabeledEditL->setText("0");
    // The house input draws, and this first drawing is what switches the two actions on.
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    QVERIFY(w.SavePictureAs->isEnabled());
    QVERIFY(w.CopyPicture->isEnabled());
    // and a later run that does not draw leaves them on, with the picture that stands.
    w.LabeledEditL->setText("x");
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    // The bitmap of the last drawing is still there, so it can still be saved and copied after a
    // run that failed.
    QVERIFY(w.SavePictureAs->isEnabled());
    // The six controls are as they were.
    QCOMPARE(w.Image1->geometry(), QRect(14, 31, 512, 384));
    QCOMPARE(w.OtvetBMP->geometry(), QRect(312, 0, 75, 25));
}

void WindowTest::savePictureAsWritesTheKindTheNameAsks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("file");
    // The bytes a file of that kind begins with. They show what was really written, whatever the
    // name says.
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("png") << "a.png" << kPngFilter << "a.png" << QByteArray("\x89PNG");
    // The name ends in .svg while the PNG filter is chosen: the name decides.
    QTest::newRow("extension before the filter") << "a.svg" << kPngFilter << "a.svg" << QByteArray("<?xml");
    // The extension is recognised in capitals too, and the file keeps the name as it was typed.
    QTest::newRow("capitals") << "a.PDF" << kSvgFilter << "a.PDF" << QByteArray("%PDF-");
    // Without an extension the filter decides and its extension is added, so "b" is saved as
    // b.pdf.
    QTest::newRow("no extension: the filter's") << "b" << kPdfFilter << "b.pdf" << QByteArray("%PDF-");
    // A name with an extension of another kind is refused (explore_tests).
    QTest::newRow("bmp") << "d.bmp" << kPngFilter << "d.bmp" << QByteArray("BM");
}

void WindowTest::savePictureAsWritesTheKindTheNameAsks()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, file);
    QFETCH(QByteArray, start);
    TempDir dir;
    WriteHouse(dir);
    RecordingForm w;
    w.show();
    // Ticked before the run, so that the drawing carries the points' numbers, which the SVG check
    // counts below.
    w.Nomera->setChecked(true);
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    // The answer has to be waiting before the action is triggered, since the dialog asks for it at
    // once and an empty queue means cancelled.
    w.answers << qMakePair(QString::fromStdString((dir.path() / typed.toStdString()).string()), filter);
    w.SavePictureAs->trigger();
    QCOMPARE(w.boxes, QStringList());
    const std::string bytes = dir.read(file.toStdString());
    // A search backwards from position 0 can match only there, so this tests how the file begins.
    // On failure its first eight bytes are shown.
    QVERIFY2(bytes.rfind(start.toStdString(), 0) == 0, bytes.substr(0, 8).c_str());
    // The two inputs, the run's report and the picture: a temporary file left over from saving
    // would make a fifth name.
    QCOMPARE(Entries(dir.path()), (std::set<std::string>{"Axyz.txt", "Cmd.txt", "Otvet.txt", file.toStdString()}));
    // The files show the window's picture: the bitmap itself, or the last drawing's data.
    if (file.endsWith(".bmp")) QCOMPARE(bytes, AsString(EncodeBmp(*w.Image1->Picture().get())));
    if (file.endsWith(".svg")) {
        // The house has 14 points in view, each drawn as one square and one number. Without Nomera
        // ticked the count of texts would not match.
        QCOMPARE(QString::fromStdString(bytes).count("<rect id=\"p"), 14);
        QCOMPARE(QString::fromStdString(bytes).count("<text "), 14);
    }
}

void WindowTest::savePictureAsRemembersTheFolderAndTheKind()
{
    TempDir dir;
    WriteHouse(dir);
    // A relative name is enough, as TempDir has made its folder the current one.
    std::filesystem::create_directory("pictures");
    const QString here = QString::fromStdString(dir.path().string());
    RecordingForm w;
    w.show();
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    // The second answer is cancelled but names the PDF filter. If a cancelled dialog were
    // remembered, the next proposal would end in .pdf.
    w.answers << qMakePair(here + "/pictures/house", kSvgFilter) << qMakePair(QString(), kPdfFilter);
    w.SavePictureAs->trigger();
    w.SavePictureAs->trigger();  // cancelled
    // A new window (the program started again) proposes the folder and kind of the last save.
    RecordingForm later;
    later.show();
    QTest::mouseClick(later.Pusk, Qt::LeftButton);
    // No answer is queued, so this dialog is cancelled; only what it proposes matters.
    later.SavePictureAs->trigger();
    // The first proposal is the default, the current folder and PNG, because init has cleared the
    // settings. After the save it names the folder "pictures" and the SVG kind. The typed name
    // "house" is not proposed again.
    QCOMPARE(w.dialogs, (QStringList{here + "/picture.png|" + kFilters + "|" + kPngFilter,
                                     here + "/pictures/picture.svg|" + kFilters + "|" + kSvgFilter}));
    QCOMPARE(later.dialogs, QStringList{here + "/pictures/picture.svg|" + kFilters + "|" + kSvgFilter});
    // The name was typed without an extension and got .svg from the filter. The cancelled dialogs
    // wrote nothing.
    QCOMPARE(Entries(dir.path() / "pictures"), std::set<std::string>{"house.svg"});
    QCOMPARE(w.boxes + later.boxes, QStringList());
}

void WindowTest::savePictureAsFailureShowsTheErrorBox()
{
    TempDir dir;
    WriteHouse(dir);
    // A folder that already has the chosen name makes the save fail at that place.
    std::filesystem::create_directory("taken.pdf");
    RecordingForm w;
    w.show();
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    const QString full = QString::fromStdString((dir.path() / "taken.pdf").string());
    w.answers << qMakePair(full, kPngFilter);
    w.SavePictureAs->trigger();
    QCOMPARE(w.boxes, QStringList{ErrorBox("Cannot create file \"" + full + "\". Is a directory.")});
    // The failed save leaves no partial file beside the folder; the report comes from the run.
    QCOMPARE(Entries(dir.path()), (std::set<std::string>{"Axyz.txt", "Cmd.txt", "Otvet.txt", "taken.pdf"}));
    QVERIFY(std::filesystem::is_empty(dir.path() / "taken.pdf"));
    QVERIFY(w.isVisible());
}

// The run's own files, reached through a link, and names that stand for no regular file: the box tells why, and
// nothing in the folder changes.
void WindowTest::savePictureAsRefusesWhatIsNoPictureFile_data()
{
    // Each name ends in a picture extension, so the refusal must come from what the name leads to
    // and not from how it is spelled.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");
    QTest::newRow("link to the points") << "points.svg" << "It is the run's own file Axyz.txt.";
    QTest::newRow("link to the report") << "report.png" << "It is the run's own file Otvet.txt.";
    QTest::newRow("pipe") << "pipe.pdf" << "It is a pipe (FIFO), not a regular file.";
    QTest::newRow("link to a device") << "null.bmp" << "It is a device, not a regular file.";
}

void WindowTest::savePictureAsRefusesWhatIsNoPictureFile()
{
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    TempDir dir;
    WriteHouse(dir);
    RecordingForm w;
    w.show();
    // The run comes first: it needs the plain input files, and it writes the Otvet.txt that one of
    // the links points to.
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    std::filesystem::create_symlink("Axyz.txt", "points.svg");
    std::filesystem::create_symlink("Otvet.txt", "report.png");
    // Opening a pipe for writing waits until someone reads from it. A save that opened it before
    // looking at its type would hang here.
    QCOMPARE(::mkfifo("pipe.pdf", 0600), 0);
    std::filesystem::create_symlink("/dev/null", "null.bmp");
    const std::string points = dir.read("Axyz.txt");
    const std::string report = dir.read("Otvet.txt");
    // Taken after the links and the pipe are made and before the save, so that only the save could
    // cause a difference.
    const auto before = Entries(dir.path());
    const QString full = QString::fromStdString((dir.path() / typed.toStdString()).string());
    w.answers << qMakePair(full, kPngFilter);
    w.SavePictureAs->trigger();
    QCOMPARE(w.boxes, QStringList{ErrorBox("Cannot create file \"" + full + "\". " + reason)});
    QCOMPARE(Entries(dir.path()), before);
    // The input and the report are compared by content as well, since writing through a link would
    // change them without changing any name in the folder.
    QCOMPARE(dir.read("Axyz.txt"), points);
    QCOMPARE(dir.read("Otvet.txt"), report);
    QVERIFY(std::filesystem::is_fifo("pipe.pdf"));
    // Asks about the link itself and not its target: the save must not have put a plain file in
    // its place.
    QVERIFY(std::filesystem::is_symlink("null.bmp"));
}

// A link is followed: the file it names is replaced, in its own folder, keeping its mode, and the link stays.
void WindowTest::savePictureAsThroughALinkKeepsTheLink()
{
    TempDir dir;
    WriteHouse(dir);
    std::filesystem::create_directory("pictures");
    dir.write("pictures/house.png", "old");
    // Read and write for the owner only, a mode that a newly made file would not usually get, so
    // losing it in the replacement would show.
    std::filesystem::permissions("pictures/house.png", std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_write);
    // The target is relative and counts from the folder the link is in, not from wherever the file
    // is written.
    std::filesystem::create_symlink("pictures/house.png", "latest.png");
    RecordingForm w;
    w.show();
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    w.answers << qMakePair(QString::fromStdString((dir.path() / "latest.png").string()), kPngFilter);
    w.SavePictureAs->trigger();
    QCOMPARE(w.boxes, QStringList());
    QVERIFY(std::filesystem::is_symlink("latest.png"));
    // The content "old" is gone and the file begins as a PNG, so the save reached the file behind
    // the link.
    QCOMPARE(dir.read("pictures/house.png").substr(0, 4), std::string("\x89PNG"));
    QCOMPARE(std::filesystem::status("pictures/house.png").permissions(),
             std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The replacement is made in this folder, so this is where a leftover temporary file would
    // lie.
    QCOMPARE(Entries(dir.path() / "pictures"), std::set<std::string>{"house.png"});
}

void WindowTest::copyPicturePutsTheBitmapOnTheClipboard()
{
    TempDir dir;
    RecordingForm w;
    ShowWithImageSize(w, QSize(3, 2));
    // The clipboard belongs to the whole application. An image left there earlier would spoil the
    // check that nothing was copied.
    QGuiApplication::clipboard()->clear();
    w.CopyPicture->trigger();  // disabled: nothing to copy yet
    QVERIFY(QGuiApplication::clipboard()->image().isNull());

    QTest::mouseClick(w.Pusk, Qt::LeftButton);  // no files: a white picture
    // Paints known colours over the white drawing. The run was needed because the copy action
    // stays off until something has been drawn.
    testing::PaintSmallPicture(w.PictureCanvas());
    w.CopyPicture->trigger();
    w.PictureCanvas().setPixel(0, 0, kWhite);  // a later change does not reach the copy
    // Read back after the canvas was changed: the top left pixel must still be red, so the
    // clipboard has pixels of its own and does not share the window's.
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), QSize(3, 2));
    const QRgb expected[2][3] = {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, {0xFF000000, 0xFF123456, 0xFFFFFFFF}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) QCOMPARE(copied.pixel(x, y), expected[y][x]);
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"
