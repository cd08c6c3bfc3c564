#pragma once

#include <optional>
#include <string>

namespace zantrel::taskservice {

// IIdleSettings; defaults are the task schema's.
struct IdleSettings {
    std::string idleDuration = "PT10M";
    std::string waitTimeout = "PT1H";
    bool stopOnIdleEnd = true;
    bool restartOnIdle = false;

    friend bool operator==(const IdleSettings&, const IdleSettings&) = default;
};

// ITaskSettings::MultipleInstances values.
enum class InstancesPolicy : int { Parallel = 0, Queue = 1, IgnoreNew = 2, StopExisting = 3 };

// ITaskSettings; defaults are the task schema's.
struct TaskSettings {
    bool allowDemandStart = true;
    bool allowHardTerminate = true;
    bool disallowStartIfOnBatteries = true;
    bool stopIfGoingOnBatteries = true;
    bool enabled = true;
    bool hidden = false;
    bool runOnlyIfIdle = false;
    bool runOnlyIfNetworkAvailable = false;
    bool startWhenAvailable = false;
    bool wakeToRun = false;
    std::string executionTimeLimit = "PT72H";  // "PT0S": no limit
    std::string restartInterval;               // empty: no restart on failure
    int restartCount = 0;
    std::string deleteExpiredTaskAfter;  // empty: never
    InstancesPolicy multipleInstances = InstancesPolicy::IgnoreNew;
    int priority = 7;
    IdleSettings idleSettings;
    // Later schema versions' switches; written only when set.
    std::optional<bool> useUnifiedSchedulingEngine;
    std::optional<bool> disallowStartOnRemoteAppSession;

    friend bool operator==(const TaskSettings&, const TaskSettings&) = default;
};

}  // namespace zantrel::taskservice
