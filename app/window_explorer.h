// The window's ways to explore its picture, beside its six controls: L stepped from the keyboard and the wheel,
// points that answer the mouse, zoom and pan, the folder it works in, and the watch that runs at once and
// follows its folder.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "app/l_steps.h"
#include "app/point_notes.h"

class QAction;
class QLabel;
class QTimer;

namespace zorvanta {

class TkvpForm1;

class WindowExplorer : public QObject {
public:
    explicit WindowExplorer(TkvpForm1* form);

    // "Open folder…" in Image1's context menu; its text shows the current folder.
    QAction* OpenFolder = nullptr;
    // Asks for the folder to work in, starting at `current`; empty when cancelled. Tests replace it.
    std::function<QString(const QString& current)> AskFolder;
    // Says that the watched folder went away; hidden while it is there.
    QLabel* FolderHint = nullptr;

    // The tooltip for control point (x, y) of Image1: the notes on every point within a few pixels, nearest
    // first; empty when none is there.
    QString TipAt(double x, double y) const;
    // Marks the point nearest control point (x, y) of Image1 and its chain of base points; false when no point
    // is there.
    bool MarkAt(double x, double y);

    // Steps L by `delta` and runs; steps that come during a run fold into one run with the newest L.
    void StepL(int delta);
    // Works in `folder` from now on; the watch follows it. False, with the error box, when it cannot be entered.
    bool EnterFolder(const QString& folder);
    // Checks whether the watched folder went away or came back (a timer calls it while the watch is on).
    void CheckWatchedFolder();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool LBoxEvent(QEvent* event);
    bool PictureEvent(QEvent* event);
    void RunStep();
    void RunWatchStart();
    void AfterRun();
    void ShowFolder();
    const InputLines& Lines() const;

    TkvpForm1* form_;
    StepFolding folding_;
    // The input files as the last run left them, and their lines once a note has wanted them.
    InputBytes inputs_;
    mutable std::optional<InputLines> lines_;
    bool pressed_ = false;
    bool dragging_ = false;
    double pressX_ = 0;
    double pressY_ = 0;
    double lastX_ = 0;
    double lastY_ = 0;
};

}  // namespace zorvanta
