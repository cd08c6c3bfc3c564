/*
 * Keeps a map from short task name to the progress record of that task's run, rebuilt by rescan on
 * every change to the watched folder. Rows look runs up through progressOf and knownAs, and the
 * tray uses summary. Listeners learn of differences through changed and of finished runs through
 * runEnded. The free functions give a Try Run process its own progress file and remove it later.
 */
#include "TaskProgressWatch.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>

#include "ProgressFolder.h"

namespace zantrel::mainwindow {
namespace {

// "\Folder\Task" and "Task.job" are both known as "Task".
std::string shortName(std::string task) {
    // "\Jobs\Backup.job" becomes "Backup". A bare ".job" is kept, because the size check needs
    // more than the suffix.
    if (auto slash = task.find_last_of('\\'); slash != std::string::npos) {
        task.erase(0, slash + 1);
    }
    if (task.size() > 4 && task.ends_with(".job")) {
        task.resize(task.size() - 4);
    }
    return task;
}

}  // namespace

TaskProgressWatch::TaskProgressWatch(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {
    if (folder_.isEmpty()) {
        if (auto standard = progress::progressFolder()) {
            folder_ = QString::fromStdString(*standard);
        }
    }
    // On any failure folder_ stays empty and no watcher is made, so rescan returns at once.
    if (folder_.isEmpty() || !progress::ensureProgressFolder(folder_.toStdString())) {
        folder_.clear();
        return;
    }
    watcher_ = new QFileSystemWatcher({folder_}, this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &TaskProgressWatch::rescan);
    rescan();
}

void TaskProgressWatch::rescan() {
    if (folder_.isEmpty()) {
        return;
    }
    std::map<std::string, progress::ProgressRecord> runs;
    // Oldest first, so the newest run of a task wins.
    for (auto& run : progress::runningProgress(folder_.toStdString())) {
        if (auto task = progress::taskOfProgressFile(run.file)) {
            // Assignment overwrites, so a later file with the same short name replaces an earlier
            // one.
            runs[shortName(*task)] = std::move(run.record);
        }
    }
    std::vector<std::string> ended;
    for (const auto& [task, record] : runs_) {
        if (!runs.contains(task)) {
            ended.push_back(task);
        }
    }
    // changed is emitted only when the maps differ, and it comes before runEnded, so runEnded
    // listeners already see the new runs.
    const bool same = runs == runs_;
    runs_ = std::move(runs);
    if (!same) {
        emit changed();
    }
    for (const auto& task : ended) {
        emit runEnded(QString::fromStdString(task));
    }
}

std::optional<progress::ProgressRecord> TaskProgressWatch::progressOf(
    const std::vector<std::string>& names) const {
    for (const auto& name : names) {
        // Names are tried in their order and shortened first, so "\A\Backup" finds the run
        // "Backup".
        if (auto found = runs_.find(shortName(name)); found != runs_.end()) {
            return found->second;
        }
    }
    return std::nullopt;
}

bool TaskProgressWatch::knownAs(const std::vector<std::string>& names, const QString& task) {
    const std::string wanted = task.toStdString();
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& name) { return shortName(name) == wanted; });
}

QString TaskProgressWatch::summary() const {
    QStringList lines;
    for (const auto& [task, record] : runs_) {
        lines << QString::fromStdString(task + ": " + progress::progressSummary(record));
    }
    return lines.join('\n');
}

QString attachTryRunProgress(QProcess& process, const QString& task) {
    auto folder = progress::progressFolder();
    if (!folder || !progress::ensureProgressFolder(*folder)) {
        return {};
    }
    const auto file =
        QString::fromStdString(progress::newProgressFile(*folder, task.toStdString()));
    auto environment = QProcessEnvironment::systemEnvironment();
    // The rest of the system environment is kept; only the progress variable is added.
    environment.insert(QString::fromLatin1(progress::kProgressVariable), file);
    process.setProcessEnvironment(environment);
    return file;
}

void removeTryRunProgress(QString& file) {
    if (!file.isEmpty()) {
        QFile::remove(file);
        // Clearing makes a second call a no-op, so both finish and the destructor can call it.
        file.clear();
    }
}

}  // namespace zantrel::mainwindow
