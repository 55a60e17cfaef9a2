// The window's ways to explore, offscreen: the picture at the control's size whatever order the window manager
// shows, maximizes and resizes the window in, L stepped live, points that answer, zoom and pan, the folder and
// the watch, and what "Save picture as…" and "Copy picture" take.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/kvp_unit1.h"
#include "app/l_stepper.h"
#include "app/picture_control.h"
#include "app/picture_vectors.h"
#include "explain/point_notes.h"
#include "app/problems_panel.h"
#include "app/rerun_on_save.h"
#include "check/diagnostic.h"
#include "picture/bitmap.h"
#include "picture/svg_file.h"
#include "run/run.h"
#include "tests/app/recording_form.h"
#include "tests/support/temp_dir.h"

using namespace zorvanta;
using zorvanta::testing::RecordingForm;
using zorvanta::testing::TempDir;

namespace {

void WriteHouse(const std::filesystem::path& folder)
{
    const std::filesystem::path house = std::filesystem::path(ZORVANTA_SOURCE_DIR) / "examples" / "house";
    for (const char* name : {"Axyz.txt", "Cmd.txt"})
        std::filesystem::copy_file(house / name, folder / name, std::filesystem::copy_options::overwrite_existing);
}

// The house in a temporary folder, made the current directory before the window exists.
struct HouseFolder {
    TempDir dir;
    HouseFolder() { WriteHouse(dir.path()); }
};

// What most of these tests start from: the house in its folder and the window shown at `size`.
struct HouseWindow : HouseFolder, RecordingForm {
    bool exposed = false;
    explicit HouseWindow(QSize size = QSize(538, 423))
    {
        resize(size);
        show();
        exposed = QTest::qWaitForWindowExposed(this);
    }
};

// Image1's size as the window's size lays it out: the margins 14 + 12 and 31 + 8.
QSize LaidOut(const QWidget& window) { return QSize(window.width() - 26, window.height() - 39); }

QSize BitmapSize(TkvpForm1& w)
{
    const Bitmap* bitmap = w.Image1->Picture().get();
    return bitmap ? QSize(bitmap->width(), bitmap->height()) : QSize();
}

// Runs the posted events, where stepped runs wait.
void Settle()
{
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// The pixel of the house's point `number` in the control, unzoomed.
QPoint PixelOf(TkvpForm1& w, int number)
{
    for (const PictureDot& dot : w.DrawnPicture()->dots)
        if (dot.number == number) return QPoint(static_cast<int>(dot.X), static_cast<int>(dot.Y));
    return QPoint(-1, -1);
}

// What Image1 shows, over the window's background.
QImage Shown(TkvpForm1& w) { return w.grab(w.Image1->geometry()).toImage(); }

void Wheel(QWidget* target, QPoint at, int angle, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(), QPoint(0, angle), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
}

}  // namespace

class ExploreTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        settings = new QTemporaryDir;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings->path()));
    }
    void cleanup() { QToolTip::hideText(); }

    void drawingTakesTheControlSizeWhateverTheOrder_data();
    void drawingTakesTheControlSizeWhateverTheOrder();
    void theWatchsFirstRunWaitsForTheShownWindow();
    void aResizedControlGetsANewBitmapAtTheNextDrawing();
    void lStepsWithKeysWheelAndEnter();
    void stepsDuringARunFoldIntoOneRun();
    void aSteppedRunLeavesOutTheBoxTheRunBeforeShowed();
    void pointsAnswerTheMouse();
    void crowdedPointsAreListedTogether();
    void aClickMarksTheChainOverThePicture();
    void zoomAndPanDrawVectors();
    void aPanThatBringsThePicturesEdgeInKeepsItsPixelsInPlace();
    void filesTakeThePictureWhateverTheZoom();
    void openFolderAndTheWatch();
    void theHeldFolderStaysWhenItsNameMoves();
    void aWatchedFolderThatGoesAndComesBack();
    void saveRefusesAnUnknownExtension();
    void copyPutsTheSvgBesideTheImage();

private:
    QTemporaryDir* settings = nullptr;
};

void ExploreTest::drawingTakesTheControlSizeWhateverTheOrder_data()
{
    QTest::addColumn<QString>("order");
    // The window manager's events as one may send them: the maximized size, then a late resize event carrying
    // the window's design size (this left Image1 at 512 x 384 in a maximized window).
    QTest::newRow("maximize, then a late design size") << "late";
    QTest::newRow("resize hidden, show, maximize") << "hidden";
    QTest::newRow("show, maximize, normal, maximize") << "toggle";
}

void ExploreTest::drawingTakesTheControlSizeWhateverTheOrder()
{
    QFETCH(QString, order);
    const HouseFolder house;
    RecordingForm w;
    if (order == "late") {
        w.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QResizeEvent late(QSize(538, 423), w.size());
        QCoreApplication::sendEvent(&w, &late);
    } else if (order == "hidden") {
        w.resize(900, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.showMaximized();
    } else {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.showMaximized();
        w.showNormal();
        w.showMaximized();
    }
    Settle();
    QVERIFY(w.width() > 538);
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    QCOMPARE(w.Image1->size(), LaidOut(w));
    QCOMPARE(BitmapSize(w), LaidOut(w));
    QCOMPARE(w.DrawnPicture()->height - 1, w.DrawnPicture()->H);
}

// --watch turns the watch on before the window is shown maximized: its first run draws at the size the window has
// on the screen, not at the design size it had before.
void ExploreTest::theWatchsFirstRunWaitsForTheShownWindow()
{
    const HouseFolder house;
    RecordingForm w;
    w.RerunOnSaveAction->setChecked(true);
    Settle();
    QVERIFY(!house.dir.exists("Otvet.txt"));
    QVERIFY(!w.DrawnPicture());
    w.showMaximized();
    QTRY_VERIFY(w.DrawnPicture());
    QVERIFY(w.width() > 538);
    QCOMPARE(BitmapSize(w), LaidOut(w));
    QCOMPARE(w.DrawnPicture()->width, LaidOut(w).width());
    QVERIFY(house.dir.exists("Otvet.txt"));
    QCOMPARE(w.boxes, QStringList());
    w.RerunOnSaveAction->setChecked(false);
}

void ExploreTest::aResizedControlGetsANewBitmapAtTheNextDrawing()
{
    HouseWindow w(QSize(600, 450));
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    const Bitmap* first = w.Image1->Picture().get();
    QCOMPARE(BitmapSize(w), QSize(574, 411));
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    QCOMPARE(w.Image1->Picture().get(), first);  // the size stayed: the same bitmap

    w.resize(800, 500);
    QCOMPARE(BitmapSize(w), QSize(574, 411));  // only a drawing makes the new one
    w.LabeledEditL->setText("x");              // a run that does not draw keeps the picture
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    QCOMPARE(BitmapSize(w), QSize(574, 411));
    w.LabeledEditL->setText("0");
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    QCOMPARE(BitmapSize(w), QSize(774, 461));
    QCOMPARE(w.DrawnPicture()->width, 774);
}

void ExploreTest::lStepsWithKeysWheelAndEnter()
{
    HouseWindow w;
    int runs = 0;
    connect(&w, &TkvpForm1::runEnded, &w, [&runs] { ++runs; });
    w.LabeledEditL->setFocus();
    struct Step {
        std::function<void()> act;
        const char* text;
    };
    const Step steps[] = {
        {[&] { QTest::keyClick(w.LabeledEditL, Qt::Key_Up); }, "1"},
        {[&] { QTest::keyClick(w.LabeledEditL, Qt::Key_PageUp); }, "11"},
        {[&] { QTest::keyClick(w.LabeledEditL, Qt::Key_Down); }, "10"},
        {[&] { QTest::keyClick(w.LabeledEditL, Qt::Key_PageDown); }, "0"},
        {[&] { QTest::keyClick(w.LabeledEditL, Qt::Key_PageDown); }, "-10"},
        {[&] { Wheel(w.LabeledEditL, QPoint(5, 5), 120, Qt::NoModifier); }, "-9"},
        {[&] { Wheel(w.LabeledEditL, QPoint(5, 5), -120, Qt::ShiftModifier); }, "-19"},
    };
    int expected = 0;
    for (const Step& step : steps) {
        step.act();
        Settle();
        ++expected;
        QCOMPARE(w.LabeledEditL->text(), QString(step.text));
        QCOMPARE(runs, expected);
        QCOMPARE(w.LastL(), std::stoi(step.text));
    }
    w.LabeledEditL->setText("25");
    QTest::keyClick(w.LabeledEditL, Qt::Key_Return);
    QCOMPARE(runs, expected + 1);
    QCOMPARE(w.LastL(), 25);
    // Text that is not a whole number is not stepped.
    w.LabeledEditL->setText("2,5");
    QTest::keyClick(w.LabeledEditL, Qt::Key_Up);
    Settle();
    QCOMPARE(w.LabeledEditL->text(), QString("2,5"));
    QCOMPARE(runs, expected + 1);
    QCOMPARE(w.boxes, QStringList());
}

void ExploreTest::stepsDuringARunFoldIntoOneRun()
{
    HouseWindow w;
    w.dir.write("Cmd.txt", "t\n1 1\n1 3 1\n1 4 1\n");  // no end: every run shows a box
    QStringList ranWith;
    connect(&w, &TkvpForm1::runEnded, &w, [&] { ranWith << QString::number(w.LastL()); });
    // Three steps before the event loop comes to the run: one run, with the newest L.
    w.LSteps->StepL(1);
    w.LSteps->StepL(1);
    w.LSteps->StepL(1);
    Settle();
    QCOMPARE(ranWith, QStringList{"3"});
    // Steps while a run is on its way: one more run after it, with the newest L.
    int inside = 0;
    connect(&w, &TkvpForm1::runEnded, &w, [&] {  // while the run is still on its way for the steps
        if (inside++ == 0)
            for (int i = 0; i < 4; ++i) w.LSteps->StepL(10);
    });
    w.LSteps->StepL(1);
    Settle();
    QCOMPARE(ranWith, (QStringList{"3", "4", "44"}));
}

void ExploreTest::aSteppedRunLeavesOutTheBoxTheRunBeforeShowed()
{
    HouseWindow w;
    const std::string broken = "t\n1 1\n1 3 1\n1 4 1\n";
    w.dir.write("Cmd.txt", broken);
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    QCOMPARE(w.boxes.size(), 1);
    const QString box = w.boxes.first();
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(w.LabeledEditL, Qt::Key_Up);
        Settle();
    }
    QCOMPARE(w.boxes, QStringList{box});  // held over a faulting file: shown once
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    QCOMPARE(w.boxes.size(), 2);  // PUSK shows every box
    WriteHouse(w.dir.path());
    QTest::keyClick(w.LabeledEditL, Qt::Key_Up);
    Settle();
    w.dir.write("Cmd.txt", broken);
    QTest::keyClick(w.LabeledEditL, Qt::Key_Up);
    Settle();
    QCOMPARE(w.boxes.size(), 3);  // the run before showed none
    QCOMPARE(w.boxes.last(), box);
}

void ExploreTest::pointsAnswerTheMouse()
{
    HouseWindow w(QSize(700, 560));
    QVERIFY(w.Image1->TipAt(10, 10).isEmpty());  // nothing drawn yet
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    const QPoint at = PixelOf(w, 1);
    const BuiltPoint* one = w.Details.Find(1);
    QVERIFY(one);
    const QString tip = w.Image1->TipAt(at.x() + 2, at.y() - 1);
    QCOMPARE(tip, QString("Point 1  front bottom left\nx 4  y 30  z -14\nP 0  Q 0  pixel %1, %2\nCmd.txt line 2: 1 1")
                      .arg(at.x())
                      .arg(at.y()));
    QCOMPARE(w.Image1->TipAt(at.x() + 6, at.y()), QString());  // beyond a few pixels
    const QPoint seven = PixelOf(w, 7);
    QVERIFY(w.Image1->TipAt(seven.x(), seven.y()).endsWith("Cmd.txt line 9: 2 7 6 8"));
    // Moving the mouse there shows the tooltip.
    QTest::mouseMove(w.Image1, at);
    QTRY_COMPARE(QToolTip::text(), tip);

    // The notes quote the files as the last run read them: a label edited after a run, before any note was
    // wanted, shows only after the next run.
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    std::string points = w.dir.read("Axyz.txt");
    points.replace(points.find("front bottom left"), 17, "moved");
    w.dir.write("Axyz.txt", points);
    QCOMPARE(w.Image1->TipAt(at.x() + 2, at.y() - 1), tip);
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    QVERIFY(w.Image1->TipAt(at.x() + 2, at.y() - 1).startsWith("Point 1  moved\nx 4  y 30  z -14\n"));
}

void ExploreTest::crowdedPointsAreListedTogether()
{
    TempDir dir;
    dir.write("Axyz.txt", "t\n1 0 30 -5 first\n2 10 30 0 \xCF\xE5\xF0\xE2\xE0\xFF\n3 10 30 0 third\n0\n");
    dir.write("Cmd.txt", "t\n1 1\n1 2 1\n1 3 1\n0\n");
    RecordingForm w;
    w.show();
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    const QPoint two = PixelOf(w, 2);
    QCOMPARE(PixelOf(w, 3), two);
    const QStringList notes = w.Image1->TipAt(two.x(), two.y()).split("\n\n");
    QCOMPARE(notes.size(), 2);
    QVERIFY(notes[0].startsWith(QString::fromUtf8("Point 2  Первая\n")));  // Windows-1251, decoded
    QVERIFY(notes[1].startsWith("Point 3  third\n"));
}

void ExploreTest::aClickMarksTheChainOverThePicture()
{
    HouseWindow w(QSize(700, 560));
    QVERIFY(w.exposed);
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    const QPoint seven = PixelOf(w, 7);
    const std::vector<std::uint32_t> before(w.Image1->Picture().get()->pixels().begin(),
                                            w.Image1->Picture().get()->pixels().end());
    QTest::mouseClick(w.Image1, Qt::LeftButton, {}, seven);
    // 7 from 6 and 8; 6 from 2 and 5; 8 from 4 and 5; 2, 4, 5 from 1.
    QCOMPARE(w.Image1->Marked(), (std::unordered_set<std::int32_t>{7, 6, 8, 2, 5, 4, 1}));
    QCOMPARE(BaseChain(w.Details, 7), (std::vector<std::int32_t>{7, 6, 8, 2, 5, 4, 1}));
    const QImage shown = Shown(w);
    QCOMPARE(QColor(shown.pixel(seven)), kChainColour);
    const QPoint three = PixelOf(w, 3);  // not in the chain
    QCOMPARE(QColor(shown.pixel(three)), QColor(Qt::black));
    // Drawn by the control: the bitmap is as the run left it.
    QVERIFY(std::equal(before.begin(), before.end(), w.Image1->Picture().get()->pixels().begin()));
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(w.Image1->Marked().empty());
    QCOMPARE(QColor(Shown(w).pixel(seven)), QColor(Qt::black));
}

void ExploreTest::zoomAndPanDrawVectors()
{
    HouseWindow w(QSize(700, 560));
    QVERIFY(w.exposed);
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    const QPoint one = PixelOf(w, 1);
    ViewZoom& zoom = w.Image1->Zoom();
    Wheel(w.Image1, one, 120 * 3, Qt::ControlModifier);
    QCOMPARE(zoom.scale(), 1.25 * 1.25 * 1.25);
    QCOMPARE(zoom.toPictureX(one.x()), double(one.x()));  // about the cursor
    Wheel(w.Image1, one, 120, Qt::NoModifier);            // without Ctrl: no zoom
    QCOMPARE(zoom.scale(), 1.25 * 1.25 * 1.25);
    // Zoomed, the dot is a square of the zoom's size.
    const QImage shown = Shown(w);
    const int x = static_cast<int>(zoom.toControlX(one.x() + 0.5));
    const int y = static_cast<int>(zoom.toControlY(one.y() + 0.5));
    QCOMPARE(QColor(shown.pixel(x, y)), QColor(Qt::black));
    QCOMPARE(QColor(shown.pixel(static_cast<int>(zoom.toControlX(one.x())), y)), QColor(Qt::black));
    // The point still answers where it is shown.
    QVERIFY(w.Image1->TipAt(x, y).startsWith("Point 1 "));

    // Dragging pans by the mouse's way.
    const double dx = zoom.dx();
    QTest::mousePress(w.Image1, Qt::LeftButton, {}, QPoint(100, 100));
    QMouseEvent move(QEvent::MouseMove, QPointF(140, 90), w.Image1->mapToGlobal(QPointF(140, 90)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.Image1, &move);
    QTest::mouseRelease(w.Image1, Qt::LeftButton, {}, QPoint(140, 90));
    QCOMPARE(zoom.dx(), dx + 40);
    QVERIFY(w.Image1->Marked().empty());  // a drag marks nothing

    QTest::mouseDClick(w.Image1, Qt::LeftButton, {}, QPoint(50, 50));
    QVERIFY(zoom.fitted());
    Wheel(w.Image1, one, 120, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_0, Qt::ControlModifier);
    QVERIFY(zoom.fitted());
    // Unzoomed, the bitmap pixel for pixel.
    QVERIFY(w.Image1->Marked().empty());
    const QImage plain = Shown(w).convertToFormat(QImage::Format_RGB32);
    const Bitmap& bitmap = *w.Image1->Picture().get();
    for (int yy = 0; yy < bitmap.height(); yy += 7)
        for (int xx = 0; xx < bitmap.width(); xx += 5)
            QCOMPARE(plain.pixel(xx, yy) & 0xFFFFFFu, bitmap.pixel(xx, yy));
}

void ExploreTest::aPanThatBringsThePicturesEdgeInKeepsItsPixelsInPlace()
{
    HouseWindow w(QSize(700, 560));
    QVERIFY(w.exposed);
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    ViewZoom& zoom = w.Image1->Zoom();
    // The point nearest the picture's top-left corner, which stays in view.
    const PictureDot* corner = nullptr;
    for (const PictureDot& dot : w.DrawnPicture()->dots)
        if (dot.drawn && (!corner || dot.X + dot.Y < corner->X + corner->Y)) corner = &dot;
    QVERIFY(corner);
    const QPoint point(static_cast<int>(corner->X), static_cast<int>(corner->Y));
    for (const double scale : {1.5, 2.25}) {
        zoom.fit();
        zoom.zoomAbout(point.x(), point.y(), scale);
        w.Image1->repaint();  // the whole control
        // The picture's top-left corner comes into view: less of the control shows the picture than before.
        zoom.pan(40 - zoom.toControlX(0), 30 - zoom.toControlY(0));
        const QImage shown = Shown(w);
        const int x = static_cast<int>(zoom.toControlX(point.x() + 0.5));
        const int y = static_cast<int>(zoom.toControlY(point.y() + 0.5));
        QVERIFY(x < shown.width() && y < shown.height());
        QCOMPARE(QColor(shown.pixel(x, y)), QColor(Qt::black));
        QCOMPARE(QColor(shown.pixel(41, 31)), QColor(Qt::white));  // the corner of the white area
        QVERIFY(QColor(shown.pixel(38, 31)) != QColor(Qt::white));  // the window's background beside it
    }
}

void ExploreTest::filesTakeThePictureWhateverTheZoom()
{
    HouseWindow w(QSize(600, 450));
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    w.Image1->Zoom().zoomAbout(100, 100, 4);
    QTest::mouseClick(w.OtvetBMP, Qt::LeftButton);
    std::ifstream bmp(w.dir.path() / "OtvetBMP.bmp", std::ios::binary);
    std::string header(26, '\0');
    bmp.read(header.data(), 26);
    auto le32 = [&](int at) {
        return static_cast<int>(static_cast<unsigned char>(header[at]) | static_cast<unsigned char>(header[at + 1]) << 8);
    };
    QCOMPARE(le32(18), 574);
    QCOMPARE(le32(22), 411);
    w.CopyPicture->trigger();
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(574, 411));
}

void ExploreTest::openFolderAndTheWatch()
{
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "other");
    WriteHouse(dir.path() / "other");
    RecordingForm w;
    w.show();
    QVERIFY(w.Image1->actions().contains(w.OpenFolder));
    QVERIFY(w.OpenFolder->text().endsWith("(" + QDir::currentPath() + ")"));
    QString askedAt;
    w.AskFolder = [&](const QString& current) {
        askedAt = current;
        return QString::fromStdString((dir.path() / "other").string());
    };
    w.OpenFolder->trigger();
    QCOMPARE(askedAt, QString::fromStdString(dir.path().string()));
    // The window works in the folder; the process's working directory stays where it was.
    QCOMPARE(w.Folder(), QString::fromStdString((dir.path() / "other").string()));
    QCOMPARE(std::filesystem::current_path(), dir.path());
    QCOMPARE(w.OpenFolder->text(), QString::fromUtf8("Open folder\u2026 (%1)").arg(w.Folder()));
    // Turning the watch on runs once at once.
    QVERIFY(!std::filesystem::exists(dir.path() / "other" / "Otvet.txt"));
    w.RerunOnSaveAction->setChecked(true);
    Settle();
    QVERIFY(std::filesystem::exists(dir.path() / "other" / "Otvet.txt"));
    QVERIFY(w.DrawnPicture());
    // A folder that cannot be entered: the error box, and the folder stays.
    QVERIFY(!w.EnterFolder("/no/such/folder"));
    QCOMPARE(w.boxes.size(), 1);
    QCOMPARE(w.Folder(), QString::fromStdString((dir.path() / "other").string()));
    QCOMPARE(std::filesystem::current_path(), dir.path());
    w.RerunOnSaveAction->setChecked(false);
}

// The folder is held, as the batch runner holds its own: renamed away, with another folder made under its old
// name, it is still the folder that PUSK reads and writes in, whatever its name now.
void ExploreTest::theHeldFolderStaysWhenItsNameMoves()
{
    TempDir dir;
    const std::filesystem::path folder = dir.path() / "folder";
    std::filesystem::create_directory(folder);
    WriteHouse(folder);
    RecordingForm w;
    w.show();
    QVERIFY(w.EnterFolder(QString::fromStdString(folder.string())));
    const auto problems = [&] {
        QStringList lines;
        for (const Diagnostic& d : w.Problems->Check().diagnostics)
            lines << QString::fromStdString(FormatDiagnostic(d));
        return lines;
    };
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    const QStringList before = problems();
    std::filesystem::remove(folder / "Otvet.txt");
    std::filesystem::rename(folder, dir.path() / "moved");
    std::filesystem::create_directory(folder);  // no input files: a run that read here would stop
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    QCOMPARE(w.boxes, QStringList());
    QVERIFY(w.DrawnPicture());
    QVERIFY(std::filesystem::exists(dir.path() / "moved" / "Otvet.txt"));
    QVERIFY(std::filesystem::is_empty(folder));
    QCOMPARE(std::filesystem::current_path(), dir.path());
    // Problems and the report are those of the held folder too.
    QCOMPARE(problems(), before);
    w.Problems->ShowReport();
    QCOMPARE(w.Problems->ReportText->toPlainText().left(8), QString("Axyz.txt"));
    w.Problems->ReportView->close();
}

void ExploreTest::aWatchedFolderThatGoesAndComesBack()
{
    TempDir dir;
    const std::filesystem::path watched = dir.path() / "watched";
    std::filesystem::create_directory(watched);
    WriteHouse(watched);
    RecordingForm w;
    w.show();
    QVERIFY(w.EnterFolder(QString::fromStdString(watched.string())));
    w.RerunOnSaveAction->setChecked(true);
    Settle();
    QVERIFY(std::filesystem::exists(watched / "Otvet.txt"));
    std::filesystem::remove_all(watched);
    w.Rerun->checkFolder();
    QVERIFY(w.FolderHint->isVisible());
    QVERIFY(w.FolderHint->text().contains(QString::fromStdString(watched.string())));
    std::filesystem::create_directory(watched);
    WriteHouse(watched);
    w.Rerun->checkFolder();
    QVERIFY(!w.FolderHint->isVisible());
    QTRY_VERIFY(std::filesystem::exists(watched / "Otvet.txt"));  // run in the folder made again
    QVERIFY(w.Rerun->isEnabled());
    w.RerunOnSaveAction->setChecked(false);
    std::filesystem::current_path(dir.path());
}

void ExploreTest::saveRefusesAnUnknownExtension()
{
    HouseWindow w;
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    w.answers << qMakePair(QString::fromStdString((w.dir.path() / "x.jpg").string()), QString());
    w.SavePictureAs->trigger();
    QCOMPARE(w.boxes, QStringList{"A picture cannot be saved as .jpg: x.jpg. Choose one of the kinds PNG (.png), "
                                  "SVG (.svg), PDF (.pdf) or BMP (.bmp)"});
    QVERIFY(!std::filesystem::exists(w.dir.path() / "x.jpg"));
    QVERIFY(!std::filesystem::exists(w.dir.path() / "x.jpg.png"));
    // Without an extension, the chosen filter's is added.
    w.answers << qMakePair(QString::fromStdString((w.dir.path() / "plain").string()), QString());
    w.SavePictureAs->trigger();
    QVERIFY(std::filesystem::exists(w.dir.path() / "plain.png"));
    QCOMPARE(w.boxes.size(), 1);
}

void ExploreTest::copyPutsTheSvgBesideTheImage()
{
    HouseWindow w;
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    w.CopyPicture->trigger();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data->hasImage());
    QCOMPARE(data->data("image/svg+xml").toStdString(), EncodeSvg(*w.DrawnPicture()));
    QVERIFY(data->data("image/svg+xml").contains("<svg"));
}

QTEST_MAIN(ExploreTest)
#include "explore_test.moc"
