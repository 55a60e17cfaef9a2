// The window's ways to explore its picture, beside its six controls: L stepped from the keyboard and the wheel,
// points that answer the mouse, zoom and pan, the folder it works in, and the watch that runs at once and
// follows its folder.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>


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

    // Works in `folder` from now on; the watch follows it. False, with the error box, when it cannot be entered.
    bool EnterFolder(const QString& folder);
    // Checks whether the watched folder went away or came back (a timer calls it while the watch is on).
    void CheckWatchedFolder();

private:
    void RunWatchStart();
    void ShowFolder();

    TkvpForm1* form_;
};

}  // namespace zorvanta
