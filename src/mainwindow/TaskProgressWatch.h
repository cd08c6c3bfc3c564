#pragma once

#include <QObject>
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ProgressRecord.h"

class QFileSystemWatcher;
class QProcess;

namespace zantrel::mainwindow {

// The progress of the runs under way, from the per-user progress folder: a
// QFileSystemWatcher on the folder tells of every new, rewritten (renamed over) and removed
// progress file, so nothing polls. Runs are known by their task's name (the last part of
// "\Folder\Task", without ".job").
class TaskProgressWatch : public QObject {
    Q_OBJECT
  public:
    // Watches `folder` (created when missing); the per-user folder when empty. Without
    // one (no XDG_RUNTIME_DIR) it knows of no run.
    explicit TaskProgressWatch(QString folder = {}, QObject* parent = nullptr);

    // The newest run of the first of `names` that runs.
    std::optional<progress::ProgressRecord> progressOf(const std::vector<std::string>& names) const;
    // One line per run, for the tray icon's tooltip ("" when none runs).
    QString summary() const;
    const QString& folder() const { return folder_; }
    // True when a row known by `names` is the task `task` of runEnded().
    static bool knownAs(const std::vector<std::string>& names, const QString& task);

  public slots:
    void rescan();

  signals:
    void changed();
    // The last run of `task` has ended (its progress file is gone).
    void runEnded(const QString& task);

  private:
    QString folder_;
    QFileSystemWatcher* watcher_ = nullptr;
    std::map<std::string, progress::ProgressRecord> runs_;
};

// Gives a Try Run its own progress file: sets ZANTREL_PROGRESS in `process`'s environment.
// Returns the path to remove when the run ends ("" without a progress folder).
QString attachTryRunProgress(QProcess& process, const QString& task);
// Removes the file (if any) and clears `file`.
void removeTryRunProgress(QString& file);

}  // namespace zantrel::mainwindow
