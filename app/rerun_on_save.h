// Re-run on save: watches "Axyz.txt" and "Cmd.txt" in the window's folder and starts a run when either is saved,
// through the gate's rules (one run per burst of writes, none while the window is busy). It follows its folder: a
// folder that goes away is told, and a folder made again under the name is taken up (the window holds it) and
// watched.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "app/rerun_gate.h"
#include "app/run_cause.h"

namespace zorvanta {

class RerunOnSave : public QObject {
    Q_OBJECT

public:
    // How long the files must stay unchanged before the run, unless set otherwise.
    static constexpr std::chrono::milliseconds kDefaultQuiet{300};
    // How often the folder is looked at besides what the watcher tells.
    static constexpr std::chrono::milliseconds kFolderCheck{500};

    // `run` starts a run as a press of PUSK does, for a save or a folder made again. `hold` takes up a folder made
    // again under the watched name as the one to work in; false when it cannot (it is then told gone).
    RerunOnSave(std::function<void(RunCause)> run, std::function<bool(const QString& folder)> hold = {},
                QObject* parent = nullptr);
    ~RerunOnSave() override;

    // On: watches the two files of the folder from now on. Off: stops watching and forgets a change
    // not yet run.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    void setQuiet(std::chrono::milliseconds quiet) { gate_.setQuiet(quiet); }

    // While one of these is alive, no run starts; a change seen meanwhile waits for the last one to end.
    class BusyScope {
    public:
        explicit BusyScope(RerunOnSave& owner) : owner_(&owner) { owner_->gate_.enterBusy(); }
        ~BusyScope()
        {
            if (owner_) owner_->leaveBusy();
        }
        BusyScope(BusyScope&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)) {}
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;
        BusyScope& operator=(BusyScope&&) = delete;

    private:
        RerunOnSave* owner_;
    };
    [[nodiscard]] BusyScope busy() { return BusyScope(*this); }

    // A change has been seen and its run has not started yet.
    bool pending() const { return gate_.pending(); }

    // The folder to watch from now on (until then, the current directory as it was when the watch began); the
    // watch, when on, follows it.
    void setFolder(const QString& folder);

    // The folder watched, by the name it had when the watch began there.
    const QString& folder() const { return folder_; }
    // Looks at the folder under its name: still the folder watched (the same device and inode), gone, or
    // another folder made under the name, which is taken up, watched afresh and run in. The watcher's news and a
    // timer call it while the watch is on. True when the folder watched is still there.
    bool checkFolder();

signals:
    // The folder watched went away; it is watched again when a folder of its name comes back.
    void folderGone(const QString& folder);
    // A folder of the watched name is there again, and taken up.
    void folderBack();

private:
    // Which file a name stands for: an editor that saves by writing a new file and renaming it over the old
    // one leaves the same name on another file.
    using FileIdentity = std::pair<unsigned long long, unsigned long long>;  // device, inode

    void fileChanged(const QString& path);
    void folderChanged();
    // Takes up the folder as the one watched: holds it open, so that its inode cannot be given to
    // a folder made later, and watches it and its files.
    void watchFolder();
    void unwatch();
    // Watches each input file that exists as the file now under its name. True when one of them was not watched
    // as that file before: it appeared or was replaced.
    bool watchCurrentFiles();
    void leaveBusy();
    // Sets the timer for the gate's next check.
    void arm();
    void check();

    std::function<void(RunCause)> run_;
    std::function<bool(const QString&)> hold_;
    // What the next run is for: a save, unless a folder made again was entered since the last.
    RunCause cause_ = RunCause::Save;
    QFileSystemWatcher watcher_;
    QTimer timer_;
    QTimer folderTimer_;
    RerunGate gate_{kDefaultQuiet};
    bool enabled_ = false;
    QString folder_;
    int folderHandle_ = -1;
    std::optional<FileIdentity> folderIdentity_;
    bool folderGone_ = false;
    std::map<QString, FileIdentity> watched_;
};

}  // namespace zorvanta
