// Re-run on save.
#include "app/rerun_on_save.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "app/kvp_unit1.h"
#include "app/picture_control.h"
#include "input/command_file.h"
#include "input/point_file.h"

namespace zorvanta {

namespace {

// The files whose saving starts a run.
constexpr const char* kWatchedNames[] = {kPointFileName, kCommandFileName};

std::optional<std::pair<unsigned long long, unsigned long long>> IdentityOf(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return std::nullopt;
    return std::pair<unsigned long long, unsigned long long>(status.st_dev, status.st_ino);
}

}  // namespace

RerunOnSave::RerunOnSave(std::function<void(RunCause)> run, std::function<bool(const QString&)> hold,
                         QObject* parent)
    : QObject(parent), run_(std::move(run)), hold_(std::move(hold))
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &RerunOnSave::check);
    folderTimer_.setInterval(kFolderCheck);
    connect(&folderTimer_, &QTimer::timeout, this, &RerunOnSave::checkFolder);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &RerunOnSave::fileChanged);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &RerunOnSave::folderChanged);
}

RerunOnSave::~RerunOnSave() { unwatch(); }

void RerunOnSave::setEnabled(bool enabled)
{
    if (enabled == enabled_) return;
    enabled_ = enabled;
    unwatch();
    gate_.clear();
    cause_ = RunCause::Save;
    timer_.stop();
    folderTimer_.stop();
    folderGone_ = false;
    if (!enabled_) return;
    watchFolder();
    folderTimer_.start();
}

void RerunOnSave::unwatch()
{
    if (const QStringList paths = watcher_.files() + watcher_.directories(); !paths.isEmpty())
        watcher_.removePaths(paths);
    watched_.clear();
    if (folderHandle_ >= 0) ::close(folderHandle_);
    folderHandle_ = -1;
    folderIdentity_.reset();
}

void RerunOnSave::watchFolder()
{
    unwatch();
    if (folder_.isEmpty()) folder_ = QDir::currentPath();
    folderHandle_ = ::open(QFile::encodeName(folder_).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat status {};
    if (folderHandle_ >= 0 && ::fstat(folderHandle_, &status) == 0)
        folderIdentity_ = FileIdentity(status.st_dev, status.st_ino);
    else
        folderIdentity_ = IdentityOf(folder_);
    // The folder too: a file that an editor replaces, or deletes and writes anew, is a new file that the
    // watch must take up again.
    watcher_.addPath(folder_);
    watchCurrentFiles();
}

void RerunOnSave::setFolder(const QString& folder)
{
    folder_ = folder;
    if (!enabled_) return;
    // A change seen in the folder left is not a save in this one.
    gate_.clear();
    cause_ = RunCause::Save;
    timer_.stop();
    folderGone_ = false;
    watchFolder();
}

bool RerunOnSave::checkFolder()
{
    if (!enabled_) return false;
    const auto identity = IdentityOf(folder_);
    if (identity && identity == folderIdentity_ && !folderGone_) return true;
    if (!identity || (hold_ && !hold_(folder_))) {
        if (!std::exchange(folderGone_, true)) emit folderGone(folder_);
        return false;
    }
    // A folder of the name, made again (or put back): another folder, entered and watched afresh. Its files
    // may still be on their way; the run waits for them to be quiet, as for a save.
    folderGone_ = false;
    watchFolder();
    emit folderBack();
    cause_ = RunCause::NewFolder;
    gate_.changed(RerunGate::Clock::now());
    arm();
    return false;
}

bool RerunOnSave::watchCurrentFiles()
{
    bool renewed = false;
    const QStringList watchedFiles = watcher_.files();
    for (const char* name : kWatchedNames) {
        const QString path = QDir(folder_).filePath(name);
        const auto identity = IdentityOf(path);
        const bool watching = watchedFiles.contains(path);
        if (!identity) {
            if (watching) watcher_.removePath(path);
            watched_.erase(path);
            continue;
        }
        const auto known = watched_.find(path);
        if (watching && known != watched_.end() && known->second == *identity) continue;
        if (watching) watcher_.removePath(path);
        watcher_.addPath(path);
        watched_[path] = *identity;
        renewed = true;
    }
    return renewed;
}

void RerunOnSave::fileChanged(const QString& path)
{
    // The file's folder may have gone, or been made again: the names now stand for its files.
    if (!checkFolder()) return;
    watchCurrentFiles();
    // A file that is gone is not a save; when a new one takes its name, the folder tells.
    if (!QFile::exists(path)) return;
    gate_.changed(RerunGate::Clock::now());
    arm();
}

void RerunOnSave::folderChanged()
{
    if (!checkFolder()) return;
    // The folder changes with every report and picture written too; only a new input file is a save.
    if (!watchCurrentFiles()) return;
    gate_.changed(RerunGate::Clock::now());
    arm();
}

void RerunOnSave::leaveBusy()
{
    gate_.leaveBusy();
    arm();
}

void RerunOnSave::arm()
{
    const auto due = gate_.nextCheck();
    if (!due) {
        timer_.stop();
        return;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - RerunGate::Clock::now());
    timer_.start(std::max(wait, std::chrono::milliseconds(0)));
}

void RerunOnSave::check()
{
    if (gate_.take(RerunGate::Clock::now()))
        run_(std::exchange(cause_, RunCause::Save));
    arm();
}

// The window's side of the watch: its menu entries, the hint and the folder it works in.

// Re-run on save, the hint that its folder went away, and the folder to work in.
void TkvpForm1::CreateWatch()
{
    // Re-run on save starts a run as a press of PUSK does.
    // A folder made again under the watched name is held in place of the one that went.
    const auto hold = [this](const QString& folder) {
        int error = 0;
        auto held = FolderInput::Hold(QFile::encodeName(folder).toStdString(), error);
        if (!held) return false;
        folder_ = std::move(*held);
        ShowFolder();
        return true;
    };
    // A save that a press of PUSK made and ran on is not run again.
    Rerun = new RerunOnSave(
        [this](RunCause cause) {
            if (EditorsShown() && FolderHoldsWhatPuskRan()) return;
            StartRun(cause);
        },
        hold, this);
    Rerun->setFolder(Folder());
    RerunOnSaveAction = new QAction("Re-run when the files change", this);
    RerunOnSaveAction->setObjectName("RerunOnSaveAction");
    RerunOnSaveAction->setCheckable(true);
    connect(RerunOnSaveAction, &QAction::toggled, this, [this](bool on) {
        Rerun->setEnabled(on);
        if (!on) FolderHint->hide();
        // Turning the watch on (and --watch) runs once at once, when the event loop comes to it and the window
        // is on the screen at its size.
        if (on) WhenShown([this] {
                if (RerunOnSaveAction->isChecked() && Rerun->checkFolder()) StartRun(RunCause::Save);
            });
    });

    FolderHint = new QLabel(Image1);
    FolderHint->setObjectName("FolderHint");
    FolderHint->setStyleSheet("background: #FFF3B0; color: black; padding: 2px;");
    FolderHint->hide();
    connect(Rerun, &RerunOnSave::folderGone, this, [this](const QString& folder) {
        FolderHint->setText("The watched folder " + QDir::toNativeSeparators(folder) +
                            " is gone; it is watched again when it comes back.");
        FolderHint->adjustSize();
        FolderHint->move(4, 4);
        FolderHint->show();
    });
    connect(Rerun, &RerunOnSave::folderBack, FolderHint, &QLabel::hide);

    AskFolder = [this](const QString& current) {
        return QFileDialog::getExistingDirectory(this, "Open folder", current);
    };
    OpenFolder = new QAction(this);
    OpenFolder->setObjectName("OpenFolder");
    connect(OpenFolder, &QAction::triggered, this, [this] {
        const QString chosen = AskFolder(Folder());
        if (!chosen.isEmpty() && MayLeaveEdits()) EnterFolder(chosen);
    });
    ShowFolder();
}

void TkvpForm1::ShowFolder()
{
    OpenFolder->setText(QString::fromUtf8("Open folder\u2026 (") + QDir::toNativeSeparators(Folder()) +
                        ")");
}

QString TkvpForm1::Folder() const { return QString::fromStdString(folder_.Path()); }

bool TkvpForm1::EnterFolder(const QString& folder)
{
    int error = 0;
    auto held = FolderInput::Hold(QFile::encodeName(folder).toStdString(), error);
    if (!held) {
        ShowError(ErrorBoxText("Cannot work in " + QDir::toNativeSeparators(folder).toStdString()));
        return false;
    }
    UseFolder(std::move(*held));
    return true;
}

void TkvpForm1::UseFolder(FolderInput folder)
{
    folder_ = std::move(folder);
    viewInput_.UseFolder();
    puskRan_.reset();
    Rerun->setFolder(Folder());
    FolderHint->hide();
    ShowFolder();
    RememberFolder(Folder());
    if (EditorsShown()) {
        LoadEditors();
        ShowStatus();
    }
    // The picture of the folder left goes: with the watch on, the new folder's files run at once; with the
    // editors, their text does.
    if (!isVisible()) return;
    if (RerunOnSaveAction->isChecked()) QTimer::singleShot(0, this, [this] { StartRun(RunCause::Save); });
    else LiveRunSoon();
}

}  // namespace zorvanta
