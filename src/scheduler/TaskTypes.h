#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DateTimeTypes.h"
#include "EnumSet.h"

namespace zantrel::scheduler {

// What CreateNewItem does with a name that is already listed.
enum class TTaskDuplicate { tdError = 0, tdActivateFirst = 1 };

// State of a task: the first eight are generation-1.0 states, the last five generation 2.0.
enum class TTaskStatus : std::uint8_t {
    tsReady = 0,
    tsRunning = 1,
    tsDisabled = 2,
    tsHasNotRun = 3,
    tsNoMoreRuns = 4,
    tsNotScheduled = 5,
    tsTerminated = 6,
    tsNoValidTriggers = 7,
    ts2Unknown = 8,
    ts2Disabled = 9,
    ts2Queued = 10,
    ts2Ready = 11,
    ts2Running = 12,
};

enum class TTaskPriority { tpIdle = 0, tpNormal = 1, tpHigh = 2, tpRealTime = 3 };

// Idle condition of a generation-1.0 work item, in minutes.
struct TIdleTime {
    std::uint16_t wIdleMinutes = 0;
    std::uint16_t wDeadlineMinutes = 0;

    friend bool operator==(const TIdleTime&, const TIdleTime&) = default;
};

using TDateTimeArray = std::vector<TDateTime>;

// On/off options of a generation-1.0 work item; each stands for one bit of its flag word.
enum class TTaskFlag {
    tfInteractive = 0,
    tfDeleteWhenDone = 1,
    tfDisabled = 2,
    tfHidden = 3,
    tfRunOnlyIfLoggedOn = 4,
    tfStartOnlyIfIdle = 5,
    tfSystemRequired = 6,
    tfKillOnIdleEnd = 7,
    tfRestartOnIdleResume = 8,
    tfDontStartIfOnBatteries = 9,
    tfKillIfGoingOnBatteries = 10,
    tfRunIfConnectedToInternet = 11,
};
using TTaskFlags = EnumSet<TTaskFlag>;

// On/off options of a generation-2.0 definition (settings, idle settings, principal).
enum class TTaskVistaFlag {
    tfvAllowDemandStart = 0,
    tfvAllowHardTerminate = 1,
    tfvDisallowStartIfOnBatteries = 2,
    tfvStopIfGoingOnBatteries = 3,
    tfvEnabled = 4,
    tfvHidden = 5,
    tfvRunOnlyIfIdle = 6,
    tfvStopOnIdleEnd = 7,
    tfvRestartOnIdle = 8,
    tfvRunOnlyIfNetworkAvailable = 9,
    tfvStartWhenAvailable = 10,
    tfvWakeToRun = 11,
    tfvNeedLogon = 12,  // logon type "interactive token"; read only
};
using TTaskVistaFlags = EnumSet<TTaskVistaFlag>;

// Time settings of a generation-2.0 definition, as the scheduler's texts.
struct TTaskTimeProperties {
    std::string ExecutionTimeLimit;
    std::string RestartInterval;
    std::string RestartCount;
    std::string DeleteExpiredTaskAfter;
    std::string IdleWaitTimeout;
    std::string IdleDuration;

    friend bool operator==(const TTaskTimeProperties&, const TTaskTimeProperties&) = default;
};

// Kinds of trigger the layer edits; the value is kept in the lowest byte of the record's
// trigger type (under generation 1.0 the first eight are the record's own values).
enum class TTriggerType : std::uint8_t {
    ttOnce = 0,
    ttDaily = 1,
    ttWeekly = 2,
    ttMonthlyDate = 3,
    ttMonthlyDow = 4,
    ttOnIdle = 5,
    ttAtStartup = 6,
    ttAtLogon = 7,
    ttOnConnect = 8,
    ttOnDisconnect = 9,
    ttOnLock = 10,
    ttOnUnlock = 11,
    ttUnknown = 12,
};

// Action kinds of a generation-2.0 definition, as the scheduler numbers them.
inline constexpr int kActionProgram = 0;
inline constexpr int kActionComHandler = 5;
inline constexpr int kActionEmail = 6;
inline constexpr int kActionMessage = 7;

}  // namespace zantrel::scheduler
