// kvpUnit1: the main window TkvpForm1 with its six controls and the handlers of its buttons. The window is
// also the host of every run it starts (PUSK, a step of L, the watch), all through StartRun: the run reads the
// edit box and the check box through it, draws into Image1's picture and shows its boxes through it.
#pragma once

#include <QMessageBox>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/l_steps.h"
#include "app/run_cause.h"
#include "app/window_input.h"
#include "input/input_source.h"
#include "picture/picture.h"
#include "run/host.h"
#include "run/run.h"
#include "run/run_details.h"
#include "zorvanta/version.h"

class QAction;
class QCheckBox;
class QCloseEvent;
class QTimer;
class QToolButton;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace zorvanta {

class FileEditor;
class NoticesBand;
class PictureControl;
class LStepper;
class ProblemsPanel;
class RerunOnSave;

// The application title: the caption of every message box and of the error box.
inline constexpr const char* kApplicationTitle = "Zorvanta";
// The window caption: the program and its version, five blanks, the author credit.
inline const QString kWindowCaption = QString("Zorvanta ") + kVersion + "     Zorvanta team";

class TkvpForm1 : public QWidget, public Host {
    Q_OBJECT

public:
    explicit TkvpForm1(QWidget* parent = nullptr);
    ~TkvpForm1() override;

    // The controls, by their names.
    PictureControl* Image1 = nullptr;
    QPushButton* Pusk = nullptr;
    QLineEdit* LabeledEditL = nullptr;
    QLabel* LabeledEditLLabel = nullptr;
    QCheckBox* Nomera = nullptr;
    QPushButton* Exit = nullptr;
    QPushButton* OtvetBMP = nullptr;

    // The picture's context menu: save it as a PNG, SVG, PDF or BMP file, or copy it to the clipboard. Both are
    // disabled until the first drawing.
    QAction* SavePictureAs = nullptr;
    QAction* CopyPicture = nullptr;

    // Image1's context menu: "Re-run when the files change", checkable, and the watch that it switches.
    QAction* RerunOnSaveAction = nullptr;
    RerunOnSave* Rerun = nullptr;
    // Image1's context menu: "Problems…" and "Report…", and the hint after a run.
    ProblemsPanel* Problems = nullptr;

    // L stepped from its box by the keyboard and the wheel.
    LStepper* LSteps = nullptr;
    // Image1's context menu, last: "Open folder… (FOLDER)", and what asks for the folder, starting at `current`
    // (empty when cancelled; tests replace it).
    QAction* OpenFolder = nullptr;
    std::function<QString(const QString& current)> AskFolder;
    // Over Image1: says that the watched folder went away; hidden while it is there.
    QLabel* FolderHint = nullptr;
    // Works in `folder` from now on, held open; the watch follows it. False, with the error box, when it cannot be
    // entered.
    bool EnterFolder(const QString& folder);
    // Works in a folder already held.
    void UseFolder(FolderInput folder);
    // The folder the runs read and write in (the current directory when the window was made, unless told
    // otherwise), by its absolute path; the process's current directory never changes.
    QString Folder() const;
    const FolderInput& Input() const { return folder_; }
    // The built points of the last run that drew, and its picture's data; none before the first drawing.
    RunDetails Details;
    // The workbench, beside the design: "Editors" (Ctrl+E, checkable, remembered) shows the editors of the two
    // files beside the picture and the status line below; each edit then runs at once on the editors' bytes in
    // memory (a live run: nothing written, its boxes told as notices), and so does a tick of Nomera. Ctrl+S saves
    // the edited files; PUSK saves them first, then runs on the folder's files as ever.
    QAction* ShowEditorsAction = nullptr;
    QAction* SaveFilesAction = nullptr;
    QWidget* Editors = nullptr;
    FileEditor* PointsEditor = nullptr;
    FileEditor* CommandsEditor = nullptr;
    QLabel* StatusLine = nullptr;
    // Over the picture: that it shows text not saved yet.
    QLabel* UnsavedHint = nullptr;
    // The boxes of live runs and, while the editors are shown, of the watch's runs.
    NoticesBand* Notices = nullptr;
    // Image1's context menu: "Recent folders", the folders worked in last, newest first.
    QMenu* RecentFolders = nullptr;
    // At the right of the top row: the workbench's menu (Editors, Save files, Recent folders).
    QToolButton* WorkbenchMenu = nullptr;
    bool EditorsShown() const;
    // Shows the editors when they were shown as the program last ended (the program calls it at start).
    void RestoreWorkbench();
    void ShowEditors(bool shown);
    // Whether an editor holds edits not saved.
    bool Unsaved() const;
    // Saves every editor with unsaved edits; false, after the error box, when one could not be saved.
    bool SaveFiles();
    // A live run is due: it starts once the events waiting now are handled, so a burst of edits gives one run.
    void LiveRunSoon();
    // Whether the last drawing was of text not saved.
    bool DrewUnsaved() const { return drewUnsaved_; }
    // What to do with unsaved edits when the window closes: save, discard, or stay open. Tests replace it.
    enum class UnsavedAnswer { Save, Discard, Cancel };
    std::function<UnsavedAnswer()> AskUnsaved;
    // Whether to read a file changed on disk again over the unsaved edits of its editor. Tests replace it.
    std::function<bool(const QString& name)> AskReload;
    // The folders remembered, newest first.
    QStringList RecentFolderList() const;

    // L as the last run converted it.
    std::int32_t LastL() const { return lastL_; }
    const Picture* DrawnPicture() const { return SavePictureAs->isEnabled() ? &drawnPicture_ : nullptr; }

    // The one way a run starts, whatever its cause: runStarted, the run, runEnded. After a fatal stop of the
    // input, a run that PUSK or a step of L started ends the program; a run of the watch keeps the window open.
    void StartRun(RunCause cause);
    // Closes the window and ends the event loop with `exitCode`.
    void EndProgram(int exitCode);

    // Click handlers.
    void ExitClick();
    void OtvetBMPClick();
    void SavePictureAsClick();
    void CopyPictureClick();

    // Host.
    std::string LText() override;
    bool NomeraTicked() override;
    PixelSize PictureControlSize() override;
    Bitmap& PictureCanvas() override;
    PixelSize ScreenSize() override;
    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;

signals:
    void runStarted(zorvanta::RunCause cause);
    // The run has ended: the picture, its data and Details are as it left them.
    void runEnded(zorvanta::RunEnd end);

public:
    // Calls `action` from the event loop once the window has been painted on the screen, and so has the size
    // the window system gave it: a maximized window gets its size only after it is shown.
    void WhenShown(std::function<void()> action);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // Shows a box that is fully set up (caption, icon, text, button) and returns when it is dismissed. Tests
    // replace it to record the boxes instead of waiting for a person to close them.
    virtual void ExecBox(QMessageBox& box);
    // Asks for the name of a picture file, proposing `proposed` (a folder and a name) and offering `filters`
    // (";;" between them) with `selectedFilter` selected; returns the chosen name, empty when cancelled, and the
    // filter chosen in `selectedFilter`. Tests replace it to answer instead of a person.
    virtual QString ExecSaveDialog(const QString& proposed, const QString& filters, QString& selectedFilter);

private:
    void CreateControls();
    void CreateContextMenu();
    void CreateWatch();
    void CreateWorkbench();
    // The editors, the status line and the menu button, in the window as it is now.
    void LayOutWorkbench(QSize client);
    // With unsaved edits, asks whether to save them (true: saved or discarded, go on; false: stay).
    bool MayLeaveEdits();
    void ShowFolder();
    // The editors read the folder's files again.
    void LoadEditors();
    // After a run: the status line, the editors' marks, the hint that the picture is of unsaved text.
    void ShowRun(RunCause cause, RunEnd end);
    void ShowStatus();
    // The checker's errors and warnings of the last run's files, marked in the editors.
    void ShowMarks();
    void PlaceNotices();
    void RememberFolder(const QString& folder);
    void FillRecentFolders();
    // The bytes the runs read for one file: the editor's, or the folder's for a file too large to edit.
    std::optional<std::string> EditorBytes(const FileEditor& editor) const;
    // Whether the folder's files still hold the bytes that a press of PUSK saved and ran on.
    bool FolderHoldsWhatPuskRan() const;
    // Lays Image1 out within the window as it is now.
    void LayOutImage1();
    void ShowBox(QMessageBox::Icon icon, const std::string& text);
    // Runs a handler; an error that it does not handle itself ends it and is shown in the error box, and the
    // window goes on waiting for the next event.
    template <typename Handler>
    void Handle(Handler&& handler);

    // The folder the runs read and write in.
    FolderInput folder_;
    // What the views read: the folder, or the bytes of the last live run.
    WindowInput viewInput_{folder_};
    bool drewUnsaved_ = false;
    bool noticesRun_ = false;  // the boxes of the run under way are notices
    std::optional<RunEnd> lastEnd_;
    // The files' bytes as a press of PUSK saved and ran them, so that the watch does not run them again.
    std::optional<std::pair<std::optional<std::string>, std::optional<std::string>>> puskRan_;
    QTimer* liveTimer_ = nullptr;
    QTimer* marksTimer_ = nullptr;
    bool marksOfText_ = false;  // the last run read the editors' text, so the checker's places are its places
    bool running_ = false;  // a run is under way (its boxes may run the event loop meanwhile)
    // The picture's data as the last run that drew left it, for the vector files.
    Picture drawnPicture_;
    std::int32_t lastL_ = 0;  // L as the last run converted it
    // Set for a run: its drawing makes a new bitmap when the control's size changed since the last was made.
    bool fitCanvas_ = false;
    RepeatedBoxes boxes_;
    // Actions waiting for the window's first paint.
    std::vector<std::function<void()>> whenShown_;
};

// The main window for the program's life; set by start-up.
extern TkvpForm1* kvpForm1;

}  // namespace zorvanta
