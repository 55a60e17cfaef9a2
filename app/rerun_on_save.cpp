// Re-run on save.
#include "app/rerun_on_save.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <optional>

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

RerunOnSave::RerunOnSave(std::function<void()> run, QObject* parent) : QObject(parent), run_(std::move(run))
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &RerunOnSave::check);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &RerunOnSave::fileChanged);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &RerunOnSave::folderChanged);
}

void RerunOnSave::setEnabled(bool enabled)
{
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (const QStringList paths = watcher_.files() + watcher_.directories(); !paths.isEmpty())
        watcher_.removePaths(paths);
    watched_.clear();
    gate_.clear();
    timer_.stop();
    if (!enabled_) return;
    // The folder too: a file that an editor replaces, or deletes and writes anew, is a new file that the
    // watch must take up again.
    folder_ = QDir::currentPath();
    watcher_.addPath(folder_);
    watchCurrentFiles();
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
    if (!enabled_) return;
    watchCurrentFiles();
    // A file that is gone is not a save; when a new one takes its name, the folder tells.
    if (!QFile::exists(path)) return;
    gate_.changed(RerunGate::Clock::now());
    arm();
}

void RerunOnSave::folderChanged()
{
    if (!enabled_) return;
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
        run_();
    arm();
}

}  // namespace zorvanta
