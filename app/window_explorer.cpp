// The window's ways to explore its picture.
#include "app/window_explorer.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <string>
#include <unordered_set>

#include "app/kvp_unit1.h"
#include "app/picture_control.h"
#include "app/rerun_on_save.h"

namespace zorvanta {
namespace {

// How near the cursor a point answers, in pixels of the control.
constexpr double kPointReach = 4.0;
// How far the mouse moves with the button down before it drags rather than clicks.
constexpr double kDragStart = 3.0;
// One notch of the wheel with Ctrl zooms by this factor.
constexpr double kZoomStep = 1.25;

}  // namespace

WindowExplorer::WindowExplorer(TkvpForm1* form) : QObject(form), form_(form)
{
    form_->LabeledEditL->installEventFilter(this);
    connect(form_->LabeledEditL, &QLineEdit::returnPressed, form_, [this] { form_->StartRun(RunCause::Pusk); });
    form_->Image1->installEventFilter(this);
    form_->Image1->setMouseTracking(true);
    connect(form_, &TkvpForm1::runEnded, this, &WindowExplorer::AfterRun);

    auto* clear = new QShortcut(QKeySequence(Qt::Key_Escape), form_);
    connect(clear, &QShortcut::activated, this, [this] { form_->Image1->SetMarked({}); });
    auto* fit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), form_);
    connect(fit, &QShortcut::activated, this, [this] {
        form_->Image1->Zoom().fit();
        form_->Image1->update();
    });

    AskFolder = [this](const QString& current) {
        return QFileDialog::getExistingDirectory(form_, "Open folder", current);
    };
    OpenFolder = new QAction(this);
    OpenFolder->setObjectName("OpenFolder");
    connect(OpenFolder, &QAction::triggered, this, [this] {
        const QString chosen = AskFolder(QDir::currentPath());
        if (!chosen.isEmpty()) EnterFolder(chosen);
    });
    form_->Image1->addAction(OpenFolder);
    ShowFolder();

    FolderHint = new QLabel(form_->Image1);
    FolderHint->setObjectName("FolderHint");
    FolderHint->setStyleSheet("background: #FFF3B0; color: black; padding: 2px;");
    FolderHint->hide();
    connect(form_->Rerun, &RerunOnSave::folderGone, this, [this](const QString& folder) {
        FolderHint->setText("The watched folder " + QDir::toNativeSeparators(folder) +
                            " is gone; it is watched again when it comes back.");
        FolderHint->adjustSize();
        FolderHint->move(4, 4);
        FolderHint->show();
    });
    connect(form_->Rerun, &RerunOnSave::folderBack, FolderHint, &QLabel::hide);

    // Turning the watch on (and --watch) runs once at once, when the event loop comes to it and the window is on
    // the screen at its size.
    connect(form_->RerunOnSaveAction, &QAction::toggled, this, [this](bool on) {
        if (on)
            form_->WhenShown([this] { RunWatchStart(); });
        else
            FolderHint->hide();
    });
}

void WindowExplorer::RunWatchStart()
{
    if (form_->RerunOnSaveAction->isChecked() && form_->Rerun->checkFolder()) form_->StartRun(RunCause::Save);
}

void WindowExplorer::AfterRun()
{
    // Only the bytes now: splitting them into lines waits for the first note, so a step of L does not pay for it.
    inputs_ = InputBytes::Read();
    lines_.reset();
    form_->Image1->SetMarked({});
}

const InputLines& WindowExplorer::Lines() const
{
    if (!lines_) lines_ = InputLines::Parse(inputs_);
    return *lines_;
}

void WindowExplorer::ShowFolder()
{
    OpenFolder->setText(QString::fromUtf8("Open folder\u2026 (") + QDir::toNativeSeparators(QDir::currentPath()) +
                        ")");
}

bool WindowExplorer::EnterFolder(const QString& folder)
{
    if (!QDir::setCurrent(folder)) {
        form_->ShowError(ErrorBoxText("Cannot work in " + QDir::toNativeSeparators(folder).toStdString()));
        return false;
    }
    ShowFolder();
    if (form_->RerunOnSaveAction->isChecked()) {
        // The watch follows the folder.
        form_->Rerun->setEnabled(false);
        form_->Rerun->setEnabled(true);
        FolderHint->hide();
    }
    return true;
}

void WindowExplorer::CheckWatchedFolder() { form_->Rerun->checkFolder(); }

void WindowExplorer::StepL(int delta)
{
    const auto next = SteppedL(form_->LText(), delta);
    if (!next) return;
    form_->LabeledEditL->setText(QString::fromStdString(*next));
    if (folding_.Request()) QTimer::singleShot(0, this, &WindowExplorer::RunStep);
}

void WindowExplorer::RunStep()
{
    folding_.Start();
    form_->StartRun(RunCause::LStep);
    if (folding_.Finish()) QTimer::singleShot(0, this, &WindowExplorer::RunStep);
}

QString WindowExplorer::TipAt(double x, double y) const
{
    const PictureControl& image = *form_->Image1;
    const ViewZoom& zoom = image.Zoom();
    if (!image.Picture().get() || !form_->DrawnPicture()) return {};
    const Picture& picture = *form_->DrawnPicture();
    const auto near = PointsNear(picture, std::floor(zoom.toPictureX(x)), std::floor(zoom.toPictureY(y)),
                                 kPointReach / zoom.scale());
    QStringList notes;
    for (const std::int32_t number : near)
        notes << QString::fromStdString(PointNote(picture, form_->Details, Lines(), number));
    return notes.join("\n\n");
}

bool WindowExplorer::MarkAt(double x, double y)
{
    const ViewZoom& zoom = form_->Image1->Zoom();
    if (!form_->Image1->Picture().get() || !form_->DrawnPicture()) return false;
    const auto near = PointsNear(*form_->DrawnPicture(), std::floor(zoom.toPictureX(x)),
                                 std::floor(zoom.toPictureY(y)), kPointReach / zoom.scale());
    if (near.empty()) return false;
    const auto chain = BaseChain(form_->Details, near.front());
    form_->Image1->SetMarked(std::unordered_set<std::int32_t>(chain.begin(), chain.end()));
    return true;
}

bool WindowExplorer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == form_->LabeledEditL) return LBoxEvent(event);
    if (watched == form_->Image1) return PictureEvent(event);
    return false;
}

bool WindowExplorer::LBoxEvent(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        const int delta = key->key() == Qt::Key_Up         ? 1
                          : key->key() == Qt::Key_Down     ? -1
                          : key->key() == Qt::Key_PageUp   ? 10
                          : key->key() == Qt::Key_PageDown ? -10
                                                           : 0;
        if (delta == 0) return false;
        StepL(delta);
        return true;
    }
    if (event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // Some systems turn a wheel with Shift into a sideways one.
        const int turn = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
        if (turn == 0) return true;
        const int step = wheel->modifiers() & Qt::ShiftModifier ? 10 : 1;
        StepL(turn > 0 ? step : -step);
        return true;
    }
    return false;
}

bool WindowExplorer::PictureEvent(QEvent* event)
{
    PictureControl& image = *form_->Image1;
    switch (event->type()) {
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (!(wheel->modifiers() & Qt::ControlModifier) || !form_->DrawnPicture()) return false;
        const double notches = wheel->angleDelta().y() / 120.0;
        image.Zoom().zoomAbout(wheel->position().x(), wheel->position().y(), std::pow(kZoomStep, notches));
        image.update();
        return true;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        pressed_ = true;
        dragging_ = false;
        pressX_ = lastX_ = mouse->position().x();
        pressY_ = lastY_ = mouse->position().y();
        return true;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const double x = mouse->position().x();
        const double y = mouse->position().y();
        if (pressed_ && (mouse->buttons() & Qt::LeftButton)) {
            if (!dragging_ && std::hypot(x - pressX_, y - pressY_) >= kDragStart) dragging_ = true;
            if (dragging_) {
                image.Zoom().pan(x - lastX_, y - lastY_);
                lastX_ = x;
                lastY_ = y;
                image.update();
            }
            return true;
        }
        const QString tip = TipAt(x, y);
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(mouse->globalPosition().toPoint(), tip, &image);
        return false;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !pressed_) return false;
        pressed_ = false;
        if (!dragging_) MarkAt(mouse->position().x(), mouse->position().y());
        dragging_ = false;
        return true;
    }
    case QEvent::MouseButtonDblClick:
        image.Zoom().fit();
        image.update();
        return true;
    case QEvent::ToolTip:
        // The points' notes are shown as the mouse moves.
        return true;
    default:
        return false;
    }
}

}  // namespace zorvanta
