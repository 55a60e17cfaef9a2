// kvpUnit1: the main window TkvpForm1 with its six controls and the handlers of its buttons. The window is
// also the host of every run that PUSK starts: the run reads the edit box and the check box through it, draws
// into Image1's picture and shows its boxes through it.
#pragma once

#include <QMessageBox>
#include <QWidget>

#include <string>

#include "app/l_steps.h"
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
class ProblemsPanel;
class RerunOnSave;
class WindowExplorer;

// The application title: the caption of every message box and of the error box.
inline constexpr const char* kApplicationTitle = "Zorvanta";
// The window caption: the program and its version, five blanks, the author credit.
inline const QString kWindowCaption = QString("Zorvanta ") + kVersion + "     Zorvanta team";

class TkvpForm1 : public QWidget, public Host {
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

    // L stepped from the keyboard and the wheel, points that answer, zoom and pan, the folder.
    WindowExplorer* Explorer = nullptr;
    // Set while a run started by a step of L is on: it leaves out a box the run before it showed.
    bool SteppedRun = false;
    // The built points of the last run that drew, and its picture's data; none before the first drawing.
    RunDetails Details;
    // L as the last run converted it.
    std::int32_t LastL() const { return runState_.L; }
    const Picture* DrawnPicture() const { return SavePictureAs->isEnabled() ? &drawnPicture_ : nullptr; }

    // Click handlers.
    void PuskClick();
    // A run the watch starts (a save, or turning the watch on): as a press of PUSK, but a fatal stop keeps the
    // window open.
    void WatchRun();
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

    // Ends the program with `exitCode`: closes the window and ends the event loop once the current event has been
    // handled. A press of PUSK whose run returns a fatal stop ends it so.
    void EndProgram(int exitCode);

protected:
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
    // Lays Image1 out within the window as it is now.
    void LayOutImage1();
    void ShowBox(QMessageBox::Icon icon, const std::string& text);
    // Runs a handler; an error that it does not handle itself ends it and is shown in the error box, and the
    // window goes on waiting for the next event.
    template <typename Handler>
    void Handle(Handler&& handler);

    // The picture's data as the last run that drew left it, for the vector files.
    Picture drawnPicture_;
    RunState runState_;  // L as the last run converted it
    // A run started by re-run on save is under way: its fatal stop keeps the window open.
    bool rerunRunning_ = false;
    // Set for a run: its drawing makes a new bitmap when the control's size changed since the last was made.
    bool fitCanvas_ = false;
    RepeatedBoxes boxes_;
};

// The main window for the program's life; set by start-up.
extern TkvpForm1* kvpForm1;

}  // namespace zorvanta
