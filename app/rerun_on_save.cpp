// Re-run on save.
#include "app/rerun_on_save.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace zorvanta {

namespace {

// The files whose saving starts a run.
constexpr const char* kWatchedNames[] = {"Axyz.txt", "Cmd.txt"};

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

}  // namespace zorvanta
