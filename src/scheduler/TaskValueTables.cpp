/*
 * Translates between the layer's option, status and priority values and the scheduler's. Flag sets
 * go to and from the 1.0 flag word through a table indexed by TTaskFlag ordinal, 2.0 flags resolve
 * to fields of a definition's settings, work item codes and task states become TTaskStatus values,
 * and priorities map to and from priority classes. No function keeps state.
 */
#include "TaskValueTables.h"

#include <array>
#include <utility>

#include "SchedulerCodes.h"
#include "TaskDefinition.h"

namespace zantrel::scheduler {
namespace {

namespace bit = taskservice::workitemflag;

// Flag bit of each TTaskFlag, by ordinal.
constexpr std::array<std::uint32_t, 12> kFlagBits{
    bit::Interactive,
    bit::DeleteWhenDone,
    bit::Disabled,
    bit::Hidden,
    bit::RunOnlyIfLoggedOn,
    bit::StartOnlyIfIdle,
    bit::SystemRequired,
    bit::KillOnIdleEnd,
    bit::RestartOnIdleResume,
    bit::DontStartIfOnBatteries,
    bit::KillIfGoingOnBatteries,
    bit::RunIfConnectedToInternet,
};

}  // namespace

std::uint32_t FlagWordOf(TTaskFlags flags) {
    std::uint32_t word = 0;
    // Each of the twelve ordinals is tested; a set of tfInteractive and tfHidden gives
    // bit::Interactive | bit::Hidden, and an empty set gives 0.
    for (std::size_t ordinal = 0; ordinal < kFlagBits.size(); ++ordinal) {
        if (flags.contains(static_cast<TTaskFlag>(ordinal))) {
            word |= kFlagBits[ordinal];
        }
    }
    return word;
}

TTaskFlags FlagsOfWord(std::uint32_t word) {
    TTaskFlags flags;
    for (std::size_t ordinal = 0; ordinal < kFlagBits.size(); ++ordinal) {
        // A set bit inserts the flag at the same ordinal; bits outside the table add nothing.
        if (word & kFlagBits[ordinal]) {
            flags.insert(static_cast<TTaskFlag>(ordinal));
        }
    }
    return flags;
}

bool* VistaFlagValue(taskservice::TaskDefinition& definition, TTaskVistaFlag flag) {
    // The returned pointer aims into the given definition, so it is valid only while that
    // definition lives, and writing through it changes the definition itself.
    taskservice::TaskSettings& settings = definition.settings;
    switch (flag) {
        case TTaskVistaFlag::tfvAllowDemandStart:
            return &settings.allowDemandStart;
        case TTaskVistaFlag::tfvAllowHardTerminate:
            return &settings.allowHardTerminate;
        case TTaskVistaFlag::tfvDisallowStartIfOnBatteries:
            return &settings.disallowStartIfOnBatteries;
        case TTaskVistaFlag::tfvStopIfGoingOnBatteries:
            return &settings.stopIfGoingOnBatteries;
        case TTaskVistaFlag::tfvEnabled:
            return &settings.enabled;
        case TTaskVistaFlag::tfvHidden:
            return &settings.hidden;
        case TTaskVistaFlag::tfvRunOnlyIfIdle:
            return &settings.runOnlyIfIdle;
        case TTaskVistaFlag::tfvStopOnIdleEnd:
            // The two idle flags live in the nested idle settings, not in the settings themselves.
            return &settings.idleSettings.stopOnIdleEnd;
        case TTaskVistaFlag::tfvRestartOnIdle:
            return &settings.idleSettings.restartOnIdle;
        case TTaskVistaFlag::tfvRunOnlyIfNetworkAvailable:
            return &settings.runOnlyIfNetworkAvailable;
        case TTaskVistaFlag::tfvStartWhenAvailable:
            return &settings.startWhenAvailable;
        case TTaskVistaFlag::tfvWakeToRun:
            return &settings.wakeToRun;
        case TTaskVistaFlag::tfvNeedLogon:
            return nullptr;
    }
    // Reached only for values outside the enumerators, which read as nullptr just like
    // tfvNeedLogon.
    return nullptr;
}

// Example: code 0x00041303 masks to 3, which is tsHasNotRun.
TTaskStatus StatusOfWorkItemCode(std::uint32_t code) {
    // The codes are 0x00041300 + n, so the lowest byte is n for every one of them.
    return static_cast<TTaskStatus>(code & 0xFF);
}

TTaskStatus StatusOfTaskState(taskservice::TaskState state) {
    // States are offset by ts2Unknown's 8: state 0 gives ts2Unknown and state 3 gives 11,
    // ts2Ready.
    return static_cast<TTaskStatus>(static_cast<int>(state) +
                                    static_cast<int>(TTaskStatus::ts2Unknown));
}

std::uint32_t PriorityClassOf(TTaskPriority priority) {
    switch (priority) {
        case TTaskPriority::tpIdle:
            return taskservice::priorityclass::Idle;
        case TTaskPriority::tpHigh:
            return taskservice::priorityclass::High;
        case TTaskPriority::tpRealTime:
            return taskservice::priorityclass::RealTime;
        case TTaskPriority::tpNormal:
            break;
    }
    // tpNormal and any value outside the enumerators leave the switch and get the Normal class.
    return taskservice::priorityclass::Normal;
}

TTaskPriority PriorityOfClass(std::uint32_t priorityClass) {
    // Only the three named classes are matched; Normal and every other class read as tpNormal, so
    // an unnamed class is not kept through a round trip.
    switch (priorityClass) {
        case taskservice::priorityclass::Idle:
            return TTaskPriority::tpIdle;
        case taskservice::priorityclass::High:
            return TTaskPriority::tpHigh;
        case taskservice::priorityclass::RealTime:
            return TTaskPriority::tpRealTime;
        default:
            return TTaskPriority::tpNormal;
    }
}

}  // namespace zantrel::scheduler
