/*
 * Carries out the main window's task commands on a scheduler task item. Each command activates the
 * item and acts on it, then either stores it (FinishNewTask through Deactivate(true),
 * SetTaskEnabled through Save) or lets DiscardOnExit deactivate it without saving.
 * DeleteTaskAndFiles removes a task's script files before its scheduled task, and EnsureLogFile
 * creates an empty log file.
 */
#include "TaskCommands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "TTaskItem.h"
#include "TTaskScheduler.h"
#include "TTrigger.h"
#include "TTriggers.h"
#include "TaskFilePaths.h"

namespace zantrel::mainwindow {
namespace {

using scheduler::TTaskFlag;
using scheduler::TTriggerType;

// Deactivates without saving when the scope ends, whatever happened inside.
struct DiscardOnExit {
    scheduler::TTaskItem& task;
    // A destructor that threw while an exception unwinds would end the program, so any error from
    // deactivating is swallowed here.
    ~DiscardOnExit() {
        try {
            task.Deactivate(false);
        } catch (...) {  // NOLINT(bugprone-empty-catch): the first error is the one to show
        }
    }
};

}  // namespace

void FinishNewTask(scheduler::TTaskItem& task) {
    task.Activate();
    // Count is checked first, so trigger 0 is read only when it exists; a task without triggers is
    // stored unchanged.
    if (!task.RunningVistaOrLater() && task.Triggers().Count() > 0) {
        TTriggerType first = task.Triggers().Items(0).TriggerType();
        if (first == TTriggerType::ttAtLogon || first == TTriggerType::ttAtStartup) {
            scheduler::TTaskFlags flags = task.Flags();
            flags.erase(TTaskFlag::tfRunOnlyIfLoggedOn);
            task.SetFlags(flags);
        }
    }
    task.Deactivate(true);
}

void RunTask(scheduler::TTaskItem& task) {
    task.Activate();
    // The guard is made only after Activate succeeds, so a failed activation is never followed by
    // a deactivation.
    DiscardOnExit discard{task};
    task.Run();
}

void StopTask(scheduler::TTaskItem& task) {
    task.Activate();
    DiscardOnExit discard{task};
    if (task.Status() == scheduler::TTaskStatus::tsRunning) {
        task.Terminate();
    }
}

void SetTaskEnabled(scheduler::TTaskItem& task, bool enabled) {
    task.Activate();
    if (task.RunningVistaOrLater()) {
        task.SetVistaFlag(scheduler::TTaskVistaFlag::tfvEnabled, enabled);
    } else {
        scheduler::TTaskFlags flags = task.Flags();
        if (enabled) {
            flags.erase(TTaskFlag::tfDisabled);
        } else {
            flags.insert(TTaskFlag::tfDisabled);
        }
        task.SetFlags(flags);
    }
    if (enabled) {
        task.Triggers().UpdateTriggers();
        task.Save();
    } else {
        task.Save();
        task.Triggers().UpdateTriggers();
    }
}

bool DeleteTaskAndFiles(scheduler::TTaskScheduler& scheduler, const std::string& workDirectory,
                        const std::string& taskName, const std::string& scheduledName) {
    const auto paths = scripts::TaskFilePaths::of(workDirectory, taskName);
    for (const std::string* file :
         {&paths.jobFile, &paths.includeOptionsFile, &paths.excludeOptionsFile,
          &paths.copyOptionsFile, &paths.commandScript, &paths.tryRunScript}) {
        struct stat info {};
        // lstat looks at the path itself, so a symbolic link counts as present and remove deletes
        // the link rather than its target. Only ENOENT skips a file; any other error stops with
        // false.
        if (::lstat(file->c_str(), &info) != 0) {
            if (errno == ENOENT) {
                continue;  // missing files are skipped
            }
            return false;
        }
        std::error_code error;
        std::filesystem::remove(*file, error);
        if (error) {
            return false;
        }
    }
    try {
        // This runs only after every present file was removed.
        scheduler.DeleteTask(scheduledName);
    } catch (...) {
        return false;
    }
    return true;
}

bool EnsureLogFile(const std::string& logFile) {
    std::error_code error;
    // An error from exists counts as not existing, so creation is still tried.
    if (std::filesystem::exists(logFile, error)) {
        return true;
    }
    // With O_EXCL, creation fails with EEXIST when the file appeared after the check, and that
    // still counts as success. The descriptor is closed at once, which leaves the file empty.
    int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        return errno == EEXIST;
    }
    ::close(fd);
    return true;
}

}  // namespace zantrel::mainwindow
