// kvpUnit1: the main window TkvpForm1 with its six controls and the handlers of its buttons. The window is
// also the host of every run it starts (PUSK, a step of L, the watch), all through StartRun: the run reads the
// edit box and the check box through it, draws into Image1's picture and shows its boxes through it.
#pragma once

#include <QMessageBox>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "app/l_steps.h"
#include "app/run_cause.h"
#include "input/input_source.h"
#include "picture/picture.h"
#include "run/host.h"
#include "run/run.h"
#include "run/run_details.h"
#include "zorvanta/version.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zorvanta {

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

    // Shows a box that is fully set up (caption, icon, text, button) and returns when it is dismissed. Tests
    // replace it to record the boxes instead of waiting for a person to close them.
    virtual void ExecBox(QMessageBox& box);
    // Asks for the name of a picture file, proposing `proposed` (a folder and a name) and offering `filters`
    // (";;" between them) with `selectedFilter` selected; returns the chosen name, empty when cancelled, and the
    // filter chosen in `selectedFilter`. Tests replace it to answer instead of a person.
    virtual QString ExecSaveDialog(const QString& proposed, const QString& filters, QString& selectedFilter);

private:
    void FormCreate();
    void CreateControls();
    void CreateContextMenu();
    void CreateWatch();
    void ShowFolder();
    // Lays Image1 out within the window as it is now.
    void LayOutImage1();
    void ShowBox(QMessageBox::Icon icon, const std::string& text);
    // Runs a handler; an error that it does not handle itself ends it and is shown in the error box, and the
    // window goes on waiting for the next event.
    template <typename Handler>
    void Handle(Handler&& handler);

    // The folder the runs read and write in.
    FolderInput folder_;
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
