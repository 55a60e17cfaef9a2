// kvpUnit1: the main window.
#include "app/kvp_unit1.h"

#include <QAction>
#include <QCloseEvent>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <exception>
#include <utility>

#include "app/file_editor.h"
#include "app/l_stepper.h"
#include "app/notices_band.h"
#include "app/picture_control.h"
#include "app/problems_panel.h"
#include "app/rerun_on_save.h"
#include "input/read_end.h"
#include "picture/bitmap.h"
#include "picture/bmp_file.h"
#include "picture/picture_surface.h"
#include "run/run.h"

namespace zorvanta {

TkvpForm1* kvpForm1 = nullptr;

namespace {

// Image1 is anchored on all four sides: it keeps these margins when the window changes size.
constexpr int kImageLeft = 14;
constexpr int kImageTop = 31;
constexpr int kImageRight = 12;
constexpr int kImageBottom = 8;
// The design, in pixels of the client area: Image1 at its design size within its margins (538 x 423).
constexpr int kClientWidth = kImageLeft + kDesignControlSize.width + kImageRight;
constexpr int kClientHeight = kImageTop + kDesignControlSize.height + kImageBottom;

}  // namespace

TkvpForm1::TkvpForm1(QWidget* parent) : QWidget(parent)
{
    // The current directory, held as it is now; a directory that cannot be held is read as it is at each run.
    int error = 0;
    if (auto held = FolderInput::Hold(".", error)) folder_ = std::move(*held);

    setObjectName("kvpForm1");
    setWindowTitle(kWindowCaption);

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    QFont font = QGuiApplication::font();
    font.setPixelSize(11);
    setFont(font);

    CreateControls();
    CreateContextMenu();
    CreateWorkbench();

    move(0, 0);
    resize(kClientWidth, kClientHeight);
}

// The six controls, created in tab order, and their handlers.
void TkvpForm1::CreateControls()
{
    Image1 = new PictureControl(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(kImageLeft, kImageTop, kDesignControlSize.width, kDesignControlSize.height);
    Image1->SetDetails(&Details);
    Image1->SetInput(&viewInput_);
    connect(this, &TkvpForm1::runEnded, Image1, &PictureControl::RunEnded);

    Pusk = new QPushButton("PUSK", this);
    Pusk->setObjectName("Pusk");
    Pusk->setGeometry(0, 0, 75, 25);

    LabeledEditL = new QLineEdit("0", this);
    LabeledEditL->setObjectName("LabeledEditL");
    LabeledEditL->setGeometry(112, 2, 65, 21);
    LabeledEditLLabel = new QLabel("L  ", this);
    LabeledEditLLabel->setObjectName("LabeledEditLLabel");
    LabeledEditLLabel->setGeometry(98, 6, 11, 13);
    LabeledEditLLabel->setBuddy(LabeledEditL);
    // Enter in the box is a press of PUSK; a step of L runs too.
    connect(LabeledEditL, &QLineEdit::returnPressed, this, [this] { StartRun(RunCause::Pusk); });
    LSteps = new LStepper(LabeledEditL, [this] { StartRun(RunCause::LStep); });

    Nomera = new QCheckBox("Nomera", this);
    Nomera->setObjectName("Nomera");
    Nomera->setGeometry(216, 8, 65, 17);
    Nomera->setChecked(false);

    Exit = new QPushButton("Exit", this);
    Exit->setObjectName("Exit");
    Exit->setGeometry(408, 0, 75, 25);

    OtvetBMP = new QPushButton("OtvetBMP", this);
    OtvetBMP->setObjectName("OtvetBMP");
    OtvetBMP->setGeometry(312, 0, 75, 25);

    setTabOrder(Pusk, LabeledEditL);
    setTabOrder(LabeledEditL, Nomera);
    setTabOrder(Nomera, Exit);
    setTabOrder(Exit, OtvetBMP);

    connect(Pusk, &QPushButton::clicked, this, [this] { StartRun(RunCause::Pusk); });
    connect(Exit, &QPushButton::clicked, this, [this] { Handle([this] { ExitClick(); }); });
    connect(OtvetBMP, &QPushButton::clicked, this, [this] { Handle([this] { OtvetBMPClick(); }); });
}

// Image1's context menu: the picture's files and the clipboard, then Problems and Report, re-run on save and the
// folder.
void TkvpForm1::CreateContextMenu()
{
    SavePictureAs = new QAction(QString::fromUtf8("Save picture as\u2026"), this);
    SavePictureAs->setObjectName("SavePictureAs");
    SavePictureAs->setEnabled(false);
    CopyPicture = new QAction("Copy picture", this);
    CopyPicture->setObjectName("CopyPicture");
    CopyPicture->setEnabled(false);
    connect(SavePictureAs, &QAction::triggered, this, [this] { Handle([this] { SavePictureAsClick(); }); });
    connect(CopyPicture, &QAction::triggered, this, [this] { Handle([this] { CopyPictureClick(); }); });
    auto* separator = new QAction(this);
    separator->setSeparator(true);

    Problems = new ProblemsPanel(this, Image1, viewInput_);
    connect(this, &TkvpForm1::runEnded, Problems,
            [this](RunEnd end) { Problems->RunEnded(end, LText(), drawnPicture_.DrawnDots() > 0); });
    CreateWatch();
    Image1->setContextMenuPolicy(Qt::ActionsContextMenu);
    Image1->addActions({SavePictureAs, CopyPicture, separator, Problems->ProblemsAction, Problems->ReportAction,
                        RerunOnSaveAction, OpenFolder});
}

TkvpForm1::~TkvpForm1() = default;

bool TkvpForm1::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Paint && !whenShown_.empty()) {
        for (auto& action : std::exchange(whenShown_, {})) QTimer::singleShot(0, this, std::move(action));
    }
    return handled;
}

void TkvpForm1::WhenShown(std::function<void()> action)
{
    if (isVisible() && windowHandle() && windowHandle()->isExposed())
        QTimer::singleShot(0, this, std::move(action));
    else
        whenShown_.push_back(std::move(action));
}

void TkvpForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOutImage1();
}

// From the window's size as it is now, not as an event gives it: a window manager may deliver an earlier size
// after a later one.
void TkvpForm1::LayOutImage1()
{
    const QSize client = size();
    LayOutWorkbench(client);
    if (!EditorsShown()) {
        Image1->setGeometry(kImageLeft, kImageTop, std::max(0, client.width() - kImageLeft - kImageRight),
                            std::max(0, client.height() - kImageTop - kImageBottom));
    }
    PlaceNotices();
}

template <typename Handler>
void TkvpForm1::Handle(Handler&& handler)
{
    // No re-run on save starts while a handler, or a box it shows, is open.
    const auto busy = Rerun->busy();
    try {
        handler();
    } catch (const std::exception& error) {
        ShowError(ErrorBoxText(error.what()));
    }
}

void TkvpForm1::StartRun(RunCause cause)
{
    // A step of L over unsaved edits steps the picture of the text, as an edit does.
    if (cause == RunCause::LStep && Unsaved()) cause = RunCause::Live;
    Handle([this, cause] {
        // PUSK runs on the folder's files: the edits go there first (the editors show them saved).
        bool saved = false;
        if (cause == RunCause::Pusk && Unsaved()) {
            if (!SaveFiles()) return;
            saved = true;
        }
        const bool live = cause == RunCause::Live;
        running_ = true;
        struct Ended {
            bool& running;
            ~Ended() { running = false; }
        } ended{running_};
        LayOutImage1();
        fitCanvas_ = true;
        boxes_.BeginRun(cause == RunCause::LStep);
        noticesRun_ = live || ((cause == RunCause::Save || cause == RunCause::NewFolder) && EditorsShown());
        if (noticesRun_) Notices->Clear();
        emit runStarted(cause);
        std::optional<std::string> points;
        std::optional<std::string> commands;
        if (live) {
            points = EditorBytes(*PointsEditor);
            commands = EditorBytes(*CommandsEditor);
        }
        const BytesInput editorsBytes(points, commands);
        RunRequest request;
        request.input = live ? static_cast<const InputSource*>(&editorsBytes) : &folder_;
        request.host = this;
        request.keep.points = true;
        request.keep.report = live;
        RunOutcome run = RunConstruction(request);
        noticesRun_ = false;
        if (live) viewInput_.UseBytes(std::move(points), std::move(commands), std::move(run.report));
        else viewInput_.UseFolder();
        puskRan_.reset();
        if (saved) puskRan_.emplace(EditorBytes(*PointsEditor), EditorBytes(*CommandsEditor));
        const RunEnd end = run.end;
        fitCanvas_ = false;
        if (run.L) lastL_ = *run.L;
        if (end == RunEnd::Drew) {
            drawnPicture_ = std::move(run.picture);
            Details = std::move(run.details);
            SavePictureAs->setEnabled(true);
            CopyPicture->setEnabled(true);
            Image1->SetPictureData(&drawnPicture_);
            drewUnsaved_ = live && Unsaved();
        }
        emit runEnded(end);
        ShowRun(cause, end);
        Image1->update();
        // A run of the watch keeps the window open after its box: the next save runs again.
        if (end == RunEnd::FatalInput && (cause == RunCause::Pusk || cause == RunCause::LStep))
            EndProgram(kFatalStopExitCode);
    });
}

void TkvpForm1::ExitClick()
{
    if (!MayLeaveEdits()) return;
    // Closes the window and ends the event loop once this click has been handled.
    QCoreApplication::quit();
}

void TkvpForm1::OtvetBMPClick()
{
    const Bitmap* picture = Image1->Picture().get();
    if (!picture) return;
    if (const auto error = SaveBmp(*picture, folder_.Path() + "/" + kPictureFileName)) ShowError(ErrorBoxText(*error));
}

std::string TkvpForm1::LText() { return LabeledEditL->text().toStdString(); }

bool TkvpForm1::NomeraTicked() { return Nomera->isChecked(); }

PixelSize TkvpForm1::PictureControlSize() { return PixelSize{Image1->width(), Image1->height()}; }

Bitmap& TkvpForm1::PictureCanvas()
{
    if (std::exchange(fitCanvas_, false)) Image1->FitPictureToSize();
    return Image1->Picture().obtain(PictureControlSize());
}

PixelSize TkvpForm1::ScreenSize()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->size();
        return PixelSize{size.width(), size.height()};
    }
    // No screen to measure: the picture itself is all there is to clear.
    if (const Bitmap* picture = Image1->Picture().get()) return PixelSize{picture->width(), picture->height()};
    return PictureControlSize();
}

void TkvpForm1::ShowBox(QMessageBox::Icon icon, const std::string& text)
{
    if (!boxes_.Show(text)) return;
    if (noticesRun_) {
        Notices->Add(QString::fromStdString(text), icon == QMessageBox::Critical);
        PlaceNotices();
        return;
    }
    QMessageBox box(icon, kApplicationTitle, QString::fromStdString(text), QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    const auto busy = Rerun->busy();
    ExecBox(box);
}

void TkvpForm1::ExecBox(QMessageBox& box) { box.exec(); }

void TkvpForm1::ShowMessage(const std::string& text) { ShowBox(QMessageBox::NoIcon, text); }

void TkvpForm1::ShowError(const std::string& text) { ShowBox(QMessageBox::Critical, text); }

void TkvpForm1::EndProgram(int exitCode)
{
    // Closing the last window would post a quit of its own, with exit code 0; keep it from doing so, so that
    // the loop ends with this code.
    const bool quitOnClose = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    close();
    QGuiApplication::setQuitOnLastWindowClosed(quitOnClose);
    QCoreApplication::exit(exitCode);
}

}  // namespace zorvanta
