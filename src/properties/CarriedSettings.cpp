/*
 * Carries a scheduled task's settings between TTaskItem objects. read captures either the
 * pre-Vista fields or, on Vista and later, the flags, actions, time properties and run level;
 * write puts the same group back. Actions are reached through the item's current-action cursor
 * with 1-based indexes, and read and write both leave the cursor on action 1, or on 0 when there
 * are no actions. Duration settings keep their original text beside their position in a list, so
 * write hands back the stored text exactly as it was read.
 */
#include "CarriedSettings.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "DurationLists.h"
#include "TTaskItem.h"
#include "TaskDefinition.h"

namespace zantrel::properties {

using scheduler::TTaskItem;
using taskservice::ActionType;

namespace {

// Upper bound applied to both idle minute fields when they are read.
constexpr std::uint16_t kMaxIdleMinutes = 10000;

CarriedDuration carry(const std::vector<std::string>& list, const std::string& text) {
    // The list position is looked up from the text, and the text itself is kept verbatim for
    // writing.
    return {DurationPosition(list, text), text};
}

std::optional<int> restartNumber(const std::string& text) {
    int number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must parse as an int: "3" gives 3, "5000" gives 1000, "-2" gives 0, while "",
    // "3x" or a value outside int give no number.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return std::clamp(number, 0, 1000);
}

CarriedAction readAction(TTaskItem& task, int index, ActionType type) {
    // The accessors below read whichever action the cursor points at, so the cursor has to be set
    // first.
    task.SetCurrentAction(index);
    CarriedAction action;
    // Only the fields of the action's type are filled and the rest keep their defaults; a
    // ComHandler action carries only its type.
    action.type = static_cast<int>(type);
    switch (type) {
        case ActionType::Exec:
            action.program = task.ApplicationName();
            action.parameters = task.Parameters();
            action.workingDirectory = task.WorkingDirectory();
            break;
        case ActionType::SendEmail:
            action.sender = task.MailSendFrom();
            action.receiver = task.MailSendTo();
            action.subject = task.MailSubject();
            action.text = task.MailContent();
            action.server = task.MailServer();
            break;
        case ActionType::ShowMessage:
            action.title = task.MessTitle();
            action.message = task.MessText();
            break;
        case ActionType::ComHandler:
            break;
    }
    return action;
}

void writeAction(TTaskItem& task, int index, const CarriedAction& action) {
    // The mirror of readAction: the stored type chooses which setters run on the action the cursor
    // selects.
    task.SetCurrentAction(index);
    switch (static_cast<ActionType>(action.type)) {
        case ActionType::Exec:
            task.SetApplicationName(action.program);
            task.SetParameters(action.parameters);
            task.SetWorkingDirectory(action.workingDirectory);
            break;
        case ActionType::SendEmail:
            task.SetMailSendFrom(action.sender);
            task.SetMailSendTo(action.receiver);
            task.SetMailSubject(action.subject);
            task.SetMailContent(action.text);
            task.SetMailServer(action.server);
            break;
        case ActionType::ShowMessage:
            task.SetMessTitle(action.title);
            task.SetMessText(action.message);
            break;
        case ActionType::ComHandler:
            break;
    }
}

}  // namespace

CarriedSettings CarriedSettings::read(TTaskItem& task) {
    CarriedSettings settings;
    settings.vista = task.RunningVistaOrLater();
    // Pre-Vista tasks return here, leaving the Vista fields at their defaults.
    if (!settings.vista) {
        settings.parameters = task.Parameters();
        settings.workingDirectory = task.WorkingDirectory();
        settings.flags = task.Flags();
        std::ostringstream bytes;
        // The binary data is serialised into a string so the settings can hold and copy it.
        task.GetBinaryData(bytes);
        settings.binaryData = bytes.str();
        settings.priority = task.Priority();
        settings.idle = task.IdleTime();
        // For example, 20000 idle minutes are read as 10000.
        settings.idle.wIdleMinutes = std::min(settings.idle.wIdleMinutes, kMaxIdleMinutes);
        settings.idle.wDeadlineMinutes = std::min(settings.idle.wDeadlineMinutes, kMaxIdleMinutes);
        return settings;
    }
    settings.vistaFlags = task.VistaFlags();
    const taskservice::TaskDefinition& definition = task.RequireDefinition();
    const std::vector<taskservice::Action> actions = definition.actions.all();
    for (std::size_t index = 0; index < actions.size(); ++index) {
        // Task actions are numbered from 1, so vector index 0 is action 1.
        settings.actions.push_back(
            readAction(task, static_cast<int>(index + 1), actions[index].type));
    }
    // The cursor was moved while reading and is put back on the first action here.
    task.SetCurrentAction(actions.empty() ? 0 : 1);
    scheduler::TTaskTimeProperties times;
    task.GetTimeProperties(times);
    settings.executionTimeLimit = carry(kExecutionTimeLimits, times.ExecutionTimeLimit);
    settings.restartInterval = carry(kRestartIntervals, times.RestartInterval);
    settings.restartCountText = times.RestartCount;
    // Both the raw text and its parsed number are kept, so timeProperties can choose between them.
    settings.restartCount = restartNumber(times.RestartCount);
    settings.deleteExpiredTaskAfter = carry(kDeleteExpiredDelays, times.DeleteExpiredTaskAfter);
    settings.idleWaitTimeout = carry(kIdleWaitTimeouts, times.IdleWaitTimeout);
    settings.idleDuration = carry(kIdleDurations, times.IdleDuration);
    settings.runLevelHighest = definition.principal.runLevel == taskservice::RunLevel::Highest;
    return settings;
}

scheduler::TTaskTimeProperties CarriedSettings::timeProperties() const {
    scheduler::TTaskTimeProperties times;
    times.ExecutionTimeLimit = executionTimeLimit.stored;
    times.RestartInterval = restartInterval.stored;
    // A count that was no number goes back as it was read.
    times.RestartCount = restartCount ? std::to_string(*restartCount) : restartCountText;
    times.DeleteExpiredTaskAfter = deleteExpiredTaskAfter.stored;
    times.IdleWaitTimeout = idleWaitTimeout.stored;
    times.IdleDuration = idleDuration.stored;
    return times;
}

void CarriedSettings::write(TTaskItem& task, bool userIsAdmin) const {
    if (!vista) {
        task.SetParameters(parameters);
        task.SetWorkingDirectory(workingDirectory);
        task.SetFlags(flags);
        task.SetPriority(priority);
        // Empty binary data leaves the target item's own data as it was.
        if (!binaryData.empty()) {
            std::istringstream bytes(binaryData);
            task.SetBinaryData(bytes);
        }
        task.SetIdleTime(idle);
        return;
    }
    // The run level is written only for administrators; otherwise the task keeps its current run
    // level.
    if (userIsAdmin) {
        task.RequireDefinition().principal.runLevel = runLevelHighest
                                                          ? taskservice::RunLevel::Highest
                                                          : taskservice::RunLevel::LeastPrivilege;
    }
    task.SetTimeProperties(timeProperties());
    for (std::size_t index = 0; index < actions.size(); ++index) {
        writeAction(task, static_cast<int>(index + 1), actions[index]);
    }
    task.SetVistaFlags(vistaFlags);
    // The cursor is left on the first action, as read leaves it.
    task.SetCurrentAction(actions.empty() ? 0 : 1);
}

}  // namespace zantrel::properties
