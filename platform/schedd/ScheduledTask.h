#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "Action.h"
#include "CalendarSchedule.h"
#include "TaskSettings.h"

namespace zantrel::schedd {

// One action as the service runs it.
struct TaskAction {
    taskservice::ActionType type = taskservice::ActionType::Exec;
    std::string program;
    std::string arguments;  // one command-line text, split by the Windows rules
    std::string workingDirectory;
};

// A task of either generation as the service sees it: what fires it, what it runs and the
// settings the service enforces.
struct ScheduledTask {
    std::string key;          // the store's state key
    std::string displayName;  // "\Folder\Task" or "Name.job"
    bool enabled = true;
    std::vector<taskservice::CalendarSchedule> schedules;  // enabled time triggers only
    std::vector<std::chrono::seconds> bootDelays;          // one per enabled boot trigger
    std::vector<std::chrono::seconds> logonDelays;         // one per enabled logon trigger
    std::vector<TaskAction> actions;
    bool startWhenAvailable = false;
    std::optional<std::chrono::seconds> timeLimit;  // none: runs as long as it likes
    std::chrono::seconds restartInterval{0};        // 0: no restart on failure
    int restartCount = 0;
    taskservice::InstancesPolicy instances = taskservice::InstancesPolicy::IgnoreNew;
    bool allowDemandStart = true;
    bool disallowStartOnBatteries = false;
    bool stopGoingOnBatteries = false;
    std::vector<std::string> problems;  // triggers or settings that could not be read
};

}  // namespace zantrel::schedd
