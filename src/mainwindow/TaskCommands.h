#pragma once

#include <string>

namespace zantrel::scheduler {
class TTaskItem;
class TTaskScheduler;
}  // namespace zantrel::scheduler

// The main window's task commands, after their confirmation and before the list is updated:
// what they do to the scheduled task and to the task's files.
namespace zantrel::mainwindow {

// After the wizard created `task`: under generation 1.0 a task whose first trigger runs at
// log-on or start-up loses "run only if logged on"; the task is then stored.
void FinishNewTask(scheduler::TTaskItem& task);

// Starts `task` now; it is deactivated without saving also when starting fails.
void RunTask(scheduler::TTaskItem& task);

// Ends `task` when it runs (generation 1.0 state); deactivated without saving also on error.
void StopTask(scheduler::TTaskItem& task);

// Enables or disables the whole task: the flag, then (Enable) triggers before saving, or
// (Disable) saving before the triggers. The triggers are written back unchanged.
void SetTaskEnabled(scheduler::TTaskItem& task, bool enabled);

// Deletes the six script files of `taskName` that exist, in order, then the scheduled task
// `scheduledName`. The first failure ends it: false, the rest left in place. Logs stay.
bool DeleteTaskAndFiles(scheduler::TTaskScheduler& scheduler, const std::string& workDirectory,
                        const std::string& taskName, const std::string& scheduledName);

// Creates `logFile` empty when it does not exist; false when that fails.
bool EnsureLogFile(const std::string& logFile);

}  // namespace zantrel::mainwindow
