/*
 * Appends a timestamp line to the comment of one scheduled task, after opening and refreshing the
 * scheduler.
 */
#include "RunStamp.h"

#include "DateTimeHelpers.h"
#include "TTaskItem.h"
#include "TTaskScheduler.h"

namespace zantrel::app {

std::string RunStampText(scheduler::TDateTime now) {
    // The leading CR LF puts the stamp on its own line below the existing comment.
    return "\r\nTask has run at " + scheduler::DateTimeToUserText(now);
}

void StampTaskRun(scheduler::TTaskScheduler& scheduler, const std::string& scheduledTaskName,
                  scheduler::TDateTime now) {
    scheduler.Open();
    scheduler.Refresh();
    scheduler::TTaskItem* task = scheduler.ActivateTask(scheduledTaskName);
    if (!task) {
        return;
    }
    task->Activate();
    // Each run appends another stamp, and earlier stamps stay in the comment.
    task->SetComment(task->Comment() + RunStampText(now));
    task->Deactivate(true);
}

}  // namespace zantrel::app
