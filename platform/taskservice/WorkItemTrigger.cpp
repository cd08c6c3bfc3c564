/*
 * A handle to one trigger of a WorkItem. As a friend, it looks its id up with indexOfTrigger on
 * every call, so it keeps following its trigger when earlier ones are deleted and throws NotFound
 * once its own is gone. setTrigger checks a record before storing it, and only a record that
 * passes replaces the stored one and marks the item dirty.
 */
#include "WorkItemTrigger.h"

#include "Locale.h"
#include "PlatformError.h"
#include "TriggerText.h"
#include "WorkItem.h"

namespace zantrel::taskservice {

TaskTrigger WorkItemTrigger::getTrigger() const {
    return item_->triggers_[item_->indexOfTrigger(id_)].second;
}

void WorkItemTrigger::setTrigger(const TaskTrigger& trigger) {
    // The lookup comes first, so a deleted trigger answers NotFound before any check of the new
    // record.
    std::size_t index = item_->indexOfTrigger(id_);
    using platform::ErrorCode;
    using platform::PlatformError;
    if (trigger.cbTriggerSize != sizeof(TaskTrigger)) {
        throw PlatformError(ErrorCode::InvalidArgument,
                            "Trigger size " + std::to_string(trigger.cbTriggerSize) +
                                " is not 48 (work item \"" + item_->name() + "\")");
    }
    // Only the low byte of the type is checked, and any value above TASK_EVENT_TRIGGER_AT_LOGON is
    // refused.
    if ((trigger.TriggerType & 0xFF) > TASK_EVENT_TRIGGER_AT_LOGON) {
        throw PlatformError(ErrorCode::InvalidArgument,
                            "Unknown trigger type " + std::to_string(trigger.TriggerType) +
                                " (work item \"" + item_->name() + "\")");
    }
    // Hours must be 0 to 23 and minutes 0 to 59.
    if (trigger.wStartHour > 23 || trigger.wStartMinute > 59) {
        throw PlatformError(ErrorCode::InvalidArgument,
                            "Start time " + std::to_string(trigger.wStartHour) + ":" +
                                std::to_string(trigger.wStartMinute) +
                                " is not a time of day (work item \"" + item_->name() + "\")");
    }
    item_->triggers_[index].second = trigger;
    item_->changed();
}

std::string WorkItemTrigger::getTriggerString() const {
    return describeTrigger(getTrigger(), platform::currentLocale());
}

}  // namespace zantrel::taskservice
