// The window's workbench: the editors of the two files beside the picture, live runs of their text, the notices
// band, the status line and the folders worked in last.
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

#include <algorithm>

#include "app/file_editor.h"
#include "app/kvp_unit1.h"
#include "app/notices_band.h"
#include "app/picture_control.h"
#include "app/problems_panel.h"
#include "app/rerun_on_save.h"
#include "input/command_file.h"
#include "input/point_file.h"
#include "run/run_end.h"

namespace zorvanta {
namespace {

// The layout of the workbench, in pixels of the client area (the design's own margins around Image1 stay).
constexpr int kImageLeft = 14;
constexpr int kImageTop = 31;
constexpr int kImageRight = 12;
constexpr int kStatusHeight = 18;
constexpr int kGap = 6;
// How many folders the menu remembers.
constexpr int kRecentFolders = 8;
// How soon a live run due while another run is under way is tried again.
constexpr int kLiveRetryMs = 100;
// How long the keys must pause before the checker's marks follow the text.
constexpr int kMarksPauseMs = 150;
const char* const kRecentKey = "window/recentFolders";
const char* const kEditorsKey = "window/editors";

// QSettings cannot be copied; returning the unnamed object builds it directly in the caller.
// Callers make their own short-lived object from the same names and so share one store.
QSettings WindowSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Zorvanta", "Zorvanta");
}

}  // namespace

// Builds the workbench hidden and wires it up. Image1, Nomera and Problems must exist by now, as
// they are used as parents, signal sources or holders of callbacks. ShowEditorsAction is the
// single switch: toggling it leads to ShowEditors, which loads, shows and runs.
void TkvpForm1::CreateWorkbench()
{
    Editors = new QWidget(this);
    Editors->setObjectName("Editors");
    PointsEditor = new FileEditor(kPointFileName, Editors);
    CommandsEditor = new FileEditor(kCommandFileName, Editors);
    auto* split = new QSplitter(Qt::Vertical, Editors);
    split->addWidget(PointsEditor);
    split->addWidget(CommandsEditor);
    split->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(Editors);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);
    Editors->hide();
    AskReload = [this](const QString& name) {
        return QMessageBox::question(this, kApplicationTitle,
                                     name + " was changed on disk. Read it again, and lose the unsaved edits here?") ==
               QMessageBox::Yes;
    };
    AskUnsaved = [this] {
        QMessageBox box(QMessageBox::Question, kApplicationTitle, "The files hold edits that are not saved.",
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
        const int answer = box.exec();
        // Whatever is neither Save nor Discard, such as closing the box with Escape, counts as
        // Cancel, so the edits stay.
        return answer == QMessageBox::Save      ? UnsavedAnswer::Save
               : answer == QMessageBox::Discard ? UnsavedAnswer::Discard
                                                : UnsavedAnswer::Cancel;
    };
    for (FileEditor* editor : {PointsEditor, CommandsEditor}) {
        // Goes through the form's own AskReload at the time of the question, so replacing that one
        // function changes it for both editors.
        editor->AskReload = [this](const QString& name) { return AskReload(name); };
        connect(editor, &FileEditor::edited, this, &TkvpForm1::LiveRunSoon);
        connect(editor, &FileEditor::reloaded, this, &TkvpForm1::LiveRunSoon);
        connect(editor, &FileEditor::modifiedChanged, this, [this] { ShowStatus(); });
    }

    StatusLine = new QLabel(this);
    StatusLine->setObjectName("StatusLine");
    StatusLine->setTextFormat(Qt::PlainText);
    StatusLine->hide();
    UnsavedHint = new QLabel("Picture of unsaved text", Image1);
    UnsavedHint->setObjectName("UnsavedHint");
    UnsavedHint->setStyleSheet("background: #FFE0B0; color: black; padding: 1px 4px;");
    UnsavedHint->adjustSize();
    UnsavedHint->hide();
    Notices = new NoticesBand(this);

    liveTimer_ = new QTimer(this);
    liveTimer_->setSingleShot(true);
    // A zero interval fires once the event loop has dealt with what is waiting, so several edits
    // made in one go lead to a single run.
    liveTimer_->setInterval(0);
    connect(liveTimer_, &QTimer::timeout, this, [this] {
        // Never within a run (a box of a press of PUSK runs the event loop): after it.
        if (running_) {
            // While this retry waits, the timer is active and LiveRunSoon leaves it alone. Edits
            // made meanwhile are not lost, as the run takes the text when it starts.
            liveTimer_->start(kLiveRetryMs);
            return;
        }
        // A retry leaves the interval at 100 ms; this puts it back to zero.
        liveTimer_->setInterval(0);
        // The editors may have been hidden since the timer was started.
        if (EditorsShown()) StartRun(RunCause::Live);
    });
    marksTimer_ = new QTimer(this);
    marksTimer_->setSingleShot(true);
    marksTimer_->setInterval(kMarksPauseMs);
    connect(marksTimer_, &QTimer::timeout, this, &TkvpForm1::ShowMarks);
    // With the editors, a tick of Nomera shows at once.
    connect(Nomera, &QCheckBox::toggled, this, [this] { LiveRunSoon(); });

    ShowEditorsAction = new QAction("Editors", this);
    ShowEditorsAction->setObjectName("ShowEditorsAction");
    ShowEditorsAction->setCheckable(true);
    ShowEditorsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(ShowEditorsAction, &QAction::toggled, this, [this](bool on) {
        // The action is already unchecked when this runs. If leaving is refused, it is checked
        // again with its signals blocked: a second toggled would call ShowEditors(true), which
        // loads the files again over the very edits that were to be kept.
        if (!on && !MayLeaveEdits()) {
            const QSignalBlocker block(ShowEditorsAction);
            ShowEditorsAction->setChecked(true);
            return;
        }
        ShowEditors(on);
    });
    SaveFilesAction = new QAction("Save the files", this);
    SaveFilesAction->setObjectName("SaveFilesAction");
    SaveFilesAction->setShortcut(QKeySequence::Save);
    connect(SaveFilesAction, &QAction::triggered, this, [this] { SaveFiles(); });
    // The window holds the actions as well as the menu, so that their shortcuts work without the
    // menu being open.
    addActions({ShowEditorsAction, SaveFilesAction});

    RecentFolders = new QMenu("Recent folders", this);
    RecentFolders->setObjectName("RecentFolders");
    connect(RecentFolders, &QMenu::aboutToShow, this, &TkvpForm1::FillRecentFolders);
    auto* menu = new QMenu(this);
    menu->addAction(ShowEditorsAction);
    menu->addAction(SaveFilesAction);
    menu->addMenu(RecentFolders);
    WorkbenchMenu = new QToolButton(this);
    WorkbenchMenu->setObjectName("WorkbenchMenu");
    WorkbenchMenu->setText(QString::fromUtf8("\u2261"));
    WorkbenchMenu->setToolTip("Editors, saving, recent folders");
    // Pressing the button leaves the keyboard focus where it was, for instance in an editor.
    WorkbenchMenu->setFocusPolicy(Qt::NoFocus);
    WorkbenchMenu->setPopupMode(QToolButton::InstantPopup);
    WorkbenchMenu->setMenu(menu);

    // A click on a point brings its command's line into sight.
    Image1->PointClicked = [this](std::int32_t number) {
        if (!EditorsShown()) return;
        if (const BuiltPoint* point = Details.Find(number); point && point->line > 0)
            CommandsEditor->ShowLine(point->line);
    };
    // A double click in Problems opens the file at its place in the editors.
    Problems->OpenAt = [this](const QString& file, int line, int column, bool always) {
        FileEditor* editor = file == kPointFileName ? PointsEditor : file == kCommandFileName ? CommandsEditor : nullptr;
        if (!editor || (!always && !EditorsShown())) return false;
        // Must come before ShowLine: if the editors were hidden, this loads the files whose line
        // is to be shown. If they were shown, nothing toggles and the text with its edits stays.
        ShowEditorsAction->setChecked(true);
        editor->ShowLine(line, column);
        editor->Text->setFocus();
        activateWindow();
        return true;
    };
    // Remembered when the person switches them, and shown again at the next start (RestoreWorkbench).
    connect(ShowEditorsAction, &QAction::triggered, this, [this] { WindowSettings().setValue(kEditorsKey, EditorsShown()); });
}

void TkvpForm1::RestoreWorkbench()
{
    if (WindowSettings().value(kEditorsKey, false).toBool()) ShowEditorsAction->setChecked(true);
}

// Answers false while the action does not exist yet, so the layout may ask before CreateWorkbench
// has run.
bool TkvpForm1::EditorsShown() const { return ShowEditorsAction && ShowEditorsAction->isChecked(); }

void TkvpForm1::ShowEditors(bool shown)
{
    if (shown) LoadEditors();
    Editors->setVisible(shown);
    StatusLine->setVisible(shown);
    if (!shown) {
        UnsavedHint->hide();
        Notices->Clear();
    }
    LayOutImage1();
    ShowStatus();
    // The text runs once the window is on the screen at its size (at a start, the window system's).
    if (shown) WhenShown([this] { LiveRunSoon(); });
}

// Replaces what the editors hold with the folder's files. Callers that may meet unsaved edits
// settle them first through MayLeaveEdits, which also uses this to discard them.
void TkvpForm1::LoadEditors()
{
    PointsEditor->Load(folder_);
    CommandsEditor->Load(folder_);
    drewUnsaved_ = false;
}

bool TkvpForm1::Unsaved() const
{
    return PointsEditor && (PointsEditor->Modified() || CommandsEditor->Modified());
}

// Saves the points, then the commands, and stops at the first error. If the second fails, the
// first is already on disk; the hint and `drewUnsaved_` then stay as they were.
bool TkvpForm1::SaveFiles()
{
    for (FileEditor* editor : {PointsEditor, CommandsEditor}) {
        if (const auto error = editor->Save()) {
            ShowError(ErrorBoxText(*error));
            return false;
        }
    }
    drewUnsaved_ = false;
    UnsavedHint->hide();
    ShowStatus();
    return true;
}

// True when the caller may go on to close, hide the editors or change folder. A save that fails
// counts as a refusal, so the edits are not lost with it.
bool TkvpForm1::MayLeaveEdits()
{
    if (!Unsaved()) return true;
    switch (AskUnsaved()) {
        case UnsavedAnswer::Save: return SaveFiles();
        case UnsavedAnswer::Discard: LoadEditors(); return true;
        case UnsavedAnswer::Cancel: return false;
    }
    return false;
}

void TkvpForm1::closeEvent(QCloseEvent* event)
{
    if (!MayLeaveEdits()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TkvpForm1::LiveRunSoon()
{
    // An active timer is not restarted, so steady typing cannot keep pushing the run back.
    if (EditorsShown() && !liveTimer_->isActive()) liveTimer_->start(0);
}

// The bytes a run should read: the editor's text if it holds the file, otherwise the file in the
// folder. A missing file gives nullopt, which is not the same as an empty file.
std::optional<std::string> TkvpForm1::EditorBytes(const FileEditor& editor) const
{
    if (editor.Holds()) return editor.Bytes();
    InputFileBytes read = ReadWhole(folder_, editor.Name().toStdString());
    if (!read.found) return std::nullopt;
    // The move is needed: a member of a local is not moved by a plain return, and the whole file
    // would be copied.
    return std::move(read.bytes);
}

// Compares both files byte for byte with what was kept from PUSK, reading them anew at each call.
// A missing file does not equal an empty one. False when nothing was kept.
bool TkvpForm1::FolderHoldsWhatPuskRan() const
{
    if (!puskRan_) return false;
    const auto onDisk = [this](const char* name) -> std::optional<std::string> {
        InputFileBytes read = ReadWhole(folder_, name);
        if (!read.found) return std::nullopt;
        return std::move(read.bytes);
    };
    return onDisk(kPointFileName) == puskRan_->first && onDisk(kCommandFileName) == puskRan_->second;
}

void TkvpForm1::LayOutWorkbench(QSize client)
{
    // Placed before the check below because the button is there with or without the editors.
    if (WorkbenchMenu) WorkbenchMenu->setGeometry(std::max(0, client.width() - kImageRight - 28), 1, 28, 23);
    if (!EditorsShown()) return;
    const int width = std::max(0, client.width() - kImageLeft - kImageRight);
    // Two fifths of the width, at least 240 pixels (or half the width, if that is less) and at
    // most 720. A client 1000 wide leaves 974: the editors get 389 from x = 599, and the picture
    // 579 from x = 14, ending the gap of 6 before them. At a width of 400, two fifths would be
    // 160, so half, 200, is taken.
    const int editorsWidth = std::clamp(width * 2 / 5, std::min(240, width / 2), 720);
    const int height = std::max(0, client.height() - kImageTop - kStatusHeight - 4);
    Editors->setGeometry(client.width() - kImageRight - editorsWidth, kImageTop, editorsWidth, height);
    Image1->setGeometry(kImageLeft, kImageTop, std::max(0, width - editorsWidth - kGap), height);
    StatusLine->setGeometry(kImageLeft, client.height() - kStatusHeight - 1, width, kStatusHeight);
    // The hint is a child of Image1, so this position is within the picture and must follow its
    // new geometry.
    UnsavedHint->move(std::max(0, Image1->width() - UnsavedHint->width() - 4), Image1->height() > 40 ? 24 : 0);
}

void TkvpForm1::PlaceNotices()
{
    if (!Notices || Notices->Count() == 0) return;
    // The height its text needs at the picture's width, or the size hint when the height does not
    // depend on the width. It is capped at half the picture, but the cap does not drop below 24:
    // over a picture 647 high, a band wanting 400 gets 323.
    const int height = std::min(Notices->heightForWidth(Image1->width()) > 0 ? Notices->heightForWidth(Image1->width())
                                                                            : Notices->sizeHint().height(),
                                std::max(Image1->height() / 2, 24));
    Notices->setGeometry(Image1->x(), Image1->y() + Image1->height() - height, Image1->width(), height);
    // The band lies over the picture's lower edge, so it has to be above it in the stacking order.
    Notices->raise();
}

void TkvpForm1::ShowRun(RunCause cause, RunEnd end)
{
    lastEnd_ = end;
    UnsavedHint->setVisible(EditorsShown() && drewUnsaved_);
    // The checker's marks follow once the keys pause, so that the picture follows each key at the cost of the run
    // alone; they are of the editors' text when the run read it.
    marksOfText_ = cause == RunCause::Live || !Unsaved();
    // Starting a running timer begins its 150 ms again, so runs that follow each other faster put
    // the marks off until the last one.
    if (EditorsShown()) marksTimer_->start();
    PlaceNotices();
    ShowStatus();
}

void TkvpForm1::ShowMarks()
{
    // Files so large that they are checked in the background are not held by the editors: no marks to wait for.
    if (!EditorsShown() || !marksOfText_ || Problems->Checking()) return;
    // With a run under way or due, the text may be newer than the findings, and marks could land
    // on the wrong lines. Another pause is waited instead.
    if (running_ || liveTimer_->isActive()) {
        marksTimer_->start();
        return;
    }
    const auto& diagnostics = Problems->Check().diagnostics;
    PointsEditor->SetDiagnostics(diagnostics);
    CommandsEditor->SetDiagnostics(diagnostics);
}

void TkvpForm1::ShowStatus()
{
    if (!StatusLine || !EditorsShown()) return;
    QStringList parts;
    parts << QDir::toNativeSeparators(Folder());
    // After a run, the L it was made with, which the field may no longer hold; before the first,
    // the field's text.
    parts << "L = " + (lastEnd_ ? QString::number(lastL_) : LabeledEditL->text());
    if (lastEnd_) {
        parts << QString("%1 points drawn").arg(drawnPicture_.DrawnDots());
        parts << RunEndOf(*lastEnd_).meaning;
    } else {
        parts << "not run yet";
    }
    // The picture's state goes first: edits are mentioned only if the picture does not already
    // come from unsaved text.
    if (drewUnsaved_) parts << "picture of unsaved text";
    else if (Unsaved()) parts << "unsaved edits";
    StatusLine->setText(parts.join(QString::fromUtf8("  \u00B7  ")));
}

void TkvpForm1::RememberFolder(const QString& folder)
{
    QSettings settings = WindowSettings();
    QStringList folders = settings.value(kRecentKey).toStringList();
    // Taking the folder out before putting it in front keeps it from being listed twice: A, B, C
    // with C entered again becomes C, A, B. The text is compared exactly.
    folders.removeAll(folder);
    folders.prepend(folder);
    while (folders.size() > kRecentFolders) folders.removeLast();
    settings.setValue(kRecentKey, folders);
}

QStringList TkvpForm1::RecentFolderList() const { return WindowSettings().value(kRecentKey).toStringList(); }

void TkvpForm1::FillRecentFolders()
{
    // The menu is filled anew at each opening, so it shows the stored list as it is then; clearing
    // also deletes the old entries that the menu owns.
    RecentFolders->clear();
    const QStringList folders = RecentFolderList();
    if (folders.isEmpty()) RecentFolders->addAction("(none yet)")->setEnabled(false);
    for (const QString& folder : folders) {
        QAction* entry = RecentFolders->addAction(QDir::toNativeSeparators(folder));
        // The folder is captured by value, as the entry outlives the loop, and in its stored form,
        // not the native one shown. Unsaved edits are settled while the old folder is still in
        // use, so that saving writes there.
        connect(entry, &QAction::triggered, this, [this, folder] {
            if (MayLeaveEdits()) EnterFolder(folder);
        });
    }
}

}  // namespace zorvanta
