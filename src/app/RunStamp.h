#pragma once

#include <string>

#include "DateTimeTypes.h"

namespace zantrel::scheduler {
class TTaskScheduler;
}

namespace zantrel::app {

// The line the run-stamp mode appends to a task's comment: CR LF, "Task has run at " and
// the date and time as the user reads them.
std::string RunStampText(scheduler::TDateTime now);

// Opens the scheduler, refreshes its list and appends the run stamp to the comment of the
// task named `scheduledTaskName` in the selected folder, saving it. A name that matches
// no task changes nothing. Scheduler failures propagate.
void StampTaskRun(scheduler::TTaskScheduler& scheduler, const std::string& scheduledTaskName,
                  scheduler::TDateTime now);

}  // namespace zantrel::app
