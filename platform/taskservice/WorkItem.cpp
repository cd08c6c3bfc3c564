/*
 * Keeps one generation-1.0 work item in memory: its job fields live in data_, and its triggers
 * live in triggers_, where each record is paired with an id that stays fixed while indexes shift.
 * Setters change data_ or triggers_ and call changed(). Only save() merges the triggers back into
 * a copy of the JobData and writes the job file under the store's exclusive lock. Run times come
 * from each trigger's calendar schedule, evaluated in the store's zone, while status, last run and
 * exit code come from the run state the store keeps under stateKey(). Trigger handles refer back
 * through shared_from_this and a trigger id, so the item must be owned by a std::shared_ptr before
 * createTrigger or getTrigger is called.
 */
#include "WorkItem.h"

#include <algorithm>

#include "Locale.h"
#include "PlatformError.h"
#include "RunTimes.h"
#include "SchedulerCodes.h"
#include "SecureFiles.h"
#include "StoreLock.h"
#include "StoreNames.h"
#include "TaskStore.h"
#include "TimeZone.h"
#include "TriggerText.h"
#include "WorkItemTrigger.h"

namespace zantrel::taskservice {

using platform::ErrorCode;
using platform::PlatformError;

WorkItem::WorkItem(std::shared_ptr<const TaskStore> store, std::string plainName, JobData data,
                   bool saved)
    : store_(std::move(store)), name_(std::move(plainName)), data_(std::move(data)) {
    // Ids are handed out from 1 upward in load order, and nextTriggerId_ only grows, so no two
    // triggers of this item ever share an id.
    for (const auto& record : data_.triggers) {
        triggers_.emplace_back(nextTriggerId_++, record);
    }
    // From here on triggers_ is the only copy of the records; save() rebuilds data_.triggers in a
    // copy through records().
    data_.triggers.clear();  // triggers_ holds them while the item lives
    // An item that was not loaded from a saved file starts dirty, so isDirty() reports it until
    // the first save with remember.
    dirty_ = !saved;
}

// Setters such as this one store the value as given, without checks, and only mark the item dirty;
// nothing reaches disk before save().
void WorkItem::setApplicationName(const std::string& value) {
    data_.applicationName = value;
    changed();
}

void WorkItem::setParameters(const std::string& value) {
    data_.parameters = value;
    changed();
}

void WorkItem::setWorkingDirectory(const std::string& value) {
    data_.workingDirectory = value;
    changed();
}

void WorkItem::setPriority(std::uint32_t priorityClass) {
    data_.priority = priorityClass;
    changed();
}

void WorkItem::setMaxRunTime(std::uint32_t milliseconds) {
    data_.maxRunTimeMs = milliseconds;
    changed();
}

void WorkItem::setComment(const std::string& value) {
    data_.comment = value;
    changed();
}

void WorkItem::setCreator(const std::string& value) {
    data_.creator = value;
    changed();
}

// This replaces the whole word, including the Disabled bit that getRunTimes, getNextRunTime and
// getStatus test.
void WorkItem::setFlags(std::uint32_t flags) {
    data_.flags = flags;
    changed();
}

void WorkItem::setIdleWait(std::uint16_t idleMinutes, std::uint16_t deadlineMinutes) {
    data_.idleMinutes = idleMinutes;
    data_.deadlineMinutes = deadlineMinutes;
    changed();
}

void WorkItem::getIdleWait(std::uint16_t& idleMinutes, std::uint16_t& deadlineMinutes) const {
    idleMinutes = data_.idleMinutes;
    deadlineMinutes = data_.deadlineMinutes;
}

void WorkItem::setWorkItemData(const std::vector<unsigned char>& bytes) {
    // Exactly 65535 bytes is still accepted; on a throw, data_ and the dirty flag stay as they
    // were.
    if (bytes.size() > 0xFFFF) {
        throw PlatformError(ErrorCode::InvalidArgument, "Work item data of \"" + jobForm(name_) +
                                                            "\" is limited to 65535 bytes");
    }
    data_.workItemData = bytes;
    changed();
}

void WorkItem::setAccountInformation(const std::string& account, const std::string& password) {
    // An empty password sets the account without a check; a wrong one throws before anything
    // changes, and the password itself is never stored in data_.
    if (!password.empty() && !store_->passwords().check(account, password)) {
        throw PlatformError(ErrorCode::AccessDenied,
                            "The user name or password is incorrect for \"" + account +
                                "\" (work item \"" + jobForm(name_) + "\")");
    }
    data_.accountName = account;
    changed();
}

std::shared_ptr<WorkItemTrigger> WorkItem::createTrigger(std::uint16_t* newIndex) {
    // A new trigger fires daily at the current minute from today until it is set.
    LocalDateTime now = store_->zone().toLocal(store_->clock().now());
    // Fields not set below keep the defaults of TaskTrigger; the begin date and the start time are
    // the current local date, hour and minute in the store's zone.
    TaskTrigger record;
    record.TriggerType = TASK_TIME_TRIGGER_DAILY;
    record.Type.Daily.DaysInterval = 1;
    record.wBeginYear = static_cast<std::uint16_t>(now.year);
    record.wBeginMonth = static_cast<std::uint16_t>(now.month);
    record.wBeginDay = static_cast<std::uint16_t>(now.day);
    record.wStartHour = static_cast<std::uint16_t>(now.hour);
    record.wStartMinute = static_cast<std::uint16_t>(now.minute);
    // The record and the returned handle get the same id; it is incremented only at the return,
    // and the new index is size - 1 because the trigger is appended last.
    triggers_.emplace_back(nextTriggerId_, record);
    if (newIndex != nullptr) {
        *newIndex = static_cast<std::uint16_t>(triggers_.size() - 1);
    }
    changed();
    return std::make_shared<WorkItemTrigger>(shared_from_this(), nextTriggerId_++);
}

void WorkItem::deleteTrigger(std::uint16_t index) {
    if (index >= triggers_.size()) {
        throw PlatformError(
            ErrorCode::InvalidArgument,
            "Work item \"" + jobForm(name_) + "\" has no trigger " + std::to_string(index));
    }
    // Erasing shifts later indexes down by one, but ids do not change: with ids 1, 2, 3, deleting
    // index 0 leaves id 2 at index 0, and its existing handles still find it through
    // indexOfTrigger, while handles to id 1 now get NotFound.
    triggers_.erase(triggers_.begin() + index);
    changed();
}

std::shared_ptr<WorkItemTrigger> WorkItem::getTrigger(std::uint16_t index) {
    if (index >= triggers_.size()) {
        throw PlatformError(
            ErrorCode::InvalidArgument,
            "Work item \"" + jobForm(name_) + "\" has no trigger " + std::to_string(index));
    }
    // The handle keeps the id, not the index, so it stays on this trigger when earlier ones are
    // deleted.
    return std::make_shared<WorkItemTrigger>(shared_from_this(), triggers_[index].first);
}

std::string WorkItem::getTriggerString(std::uint16_t index) const {
    if (index >= triggers_.size()) {
        throw PlatformError(
            ErrorCode::InvalidArgument,
            "Work item \"" + jobForm(name_) + "\" has no trigger " + std::to_string(index));
    }
    return describeTrigger(triggers_[index].second, platform::currentLocale());
}

std::size_t WorkItem::indexOfTrigger(unsigned id) const {
    // A linear search, because ids stay in creation order but are not contiguous after deletions.
    for (std::size_t i = 0; i < triggers_.size(); ++i) {
        if (triggers_[i].first == id) {
            return i;
        }
    }
    throw PlatformError(ErrorCode::NotFound,
                        "The trigger was deleted from work item \"" + jobForm(name_) + "\"");
}

std::vector<TaskTrigger> WorkItem::records() const {
    std::vector<TaskTrigger> result;
    // Records are copied in index order, which is the order save() writes them.
    for (const auto& [id, record] : triggers_) {
        result.push_back(record);
    }
    return result;
}

std::vector<SystemTime> WorkItem::getRunTimes(const SystemTime& begin,
                                              const std::optional<SystemTime>& end,
                                              std::uint16_t count) const {
    if ((data_.flags & workitemflag::Disabled) != 0) {
        return {};
    }
    const TimeZone& zone = store_->zone();
    // Both bounds are local times of the store's zone, resolved to time points before the
    // schedules are merged.
    TimePoint from = zone.resolve(fromSystemTime(begin));
    TimePoint to = end ? zone.resolve(fromSystemTime(*end))
                       : from + std::chrono::years{100};  // no end: as far as anyone asks
    std::vector<CalendarSchedule> schedules;
    // Triggers for which scheduleOf gives no calendar schedule add no run times.
    for (const auto& [id, record] : triggers_) {
        if (auto schedule = scheduleOf(record)) {
            schedules.push_back(*schedule);
        }
    }
    return mergedRunTimes(schedules, from, to, count, zone);
}

std::optional<SystemTime> WorkItem::getNextRunTime() const {
    if ((data_.flags & workitemflag::Disabled) != 0) {
        return std::nullopt;
    }
    const TimeZone& zone = store_->zone();
    std::optional<TimePoint> best;
    for (const auto& [id, record] : triggers_) {
        if (auto schedule = scheduleOf(record)) {
            // Each trigger's next run after the store clock's current time is taken, and the
            // earliest one wins; with none, the result is nullopt.
            if (auto next = nextRunTime(*schedule, store_->clock().now(), zone)) {
                best = best ? std::min(*best, *next) : *next;
            }
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return toSystemTime(zone.toLocal(*best));
}

std::optional<SystemTime> WorkItem::getMostRecentRunTime() const {
    // This comes from the run state the store records, not from the triggers.
    auto last = store_->readState(stateKey()).lastRunTime;
    if (!last) {
        return std::nullopt;
    }
    return toSystemTime(store_->zone().toLocal(*last));
}

void WorkItem::run() const {
    store_->runner().run(stateKey(), "");
}

void WorkItem::terminate() const {
    store_->runner().terminate(stateKey());
}

std::uint32_t WorkItem::getStatus() const {
    // The order of checks decides the answer: a running item reports Running even when disabled,
    // and Disabled wins over a missing trigger or application.
    RunState state = store_->readState(stateKey());
    if (state.status == RunStatus::Running) {
        return status::Running;
    }
    if ((data_.flags & workitemflag::Disabled) != 0) {
        return status::Disabled;
    }
    bool anyEnabled = std::any_of(triggers_.begin(), triggers_.end(), [](const auto& entry) {
        return (entry.second.rgFlags & TASK_TRIGGER_FLAG_DISABLED) == 0;
    });
    // With no triggers at all, none is enabled, so an empty list stops here and never reaches the
    // NoMoreRuns test below.
    if (!anyEnabled) {
        return status::NoValidTriggers;
    }
    if (data_.applicationName.empty()) {
        return status::NotScheduled;
    }
    if (state.terminated) {
        return status::Terminated;
    }
    bool onlyCalendar = std::all_of(triggers_.begin(), triggers_.end(), [](const auto& entry) {
        // Only the low byte of the type is compared; one trigger of a higher type makes
        // onlyCalendar false, so the item is never reported as NoMoreRuns.
        return (entry.second.TriggerType & 0xFF) <= TASK_TIME_TRIGGER_MONTHLYDOW;
    });
    if (onlyCalendar && !getNextRunTime()) {
        return status::NoMoreRuns;
    }
    return state.lastRunTime ? status::Ready : status::HasNotRun;
}

std::uint32_t WorkItem::getExitCode() const {
    RunState state = store_->readState(stateKey());
    // The stored result counts only once a last run time exists; before that the answer is 0.
    return state.lastRunTime ? state.lastResult : 0;
}

void WorkItem::save(const std::string& fileName, bool remember) {
    std::string target = name_;
    if (!fileName.empty()) {
        const std::string prefix = store_->jobsFolder() + "/";
        // The name must start with "<jobs folder>/" and have something after it: with folder
        // "/jobs", "/jobs/Backup.job" passes, while "/jobs/" or "/other/Backup.job" throw
        // AccessDenied.
        if (fileName.compare(0, prefix.size(), prefix) != 0 || fileName.size() == prefix.size()) {
            throw PlatformError(ErrorCode::AccessDenied,
                                "Cannot save work item \"" + jobForm(name_) + "\" as " + fileName +
                                    ": work items are kept in " + store_->jobsFolder());
        }
        // plainForm turns the file part back into a plain name, which checkNewName checks before
        // anything is written.
        target = plainForm(fileName.substr(prefix.size()));
        checkNewName(target, "work item");
    }
    // A copy is written so data_.triggers stays empty and the item is unchanged if encoding or
    // writing throws.
    JobData stored = data_;
    stored.triggers = records();
    const std::string path = store_->jobFile(target);
    {
        // The lock covers only the write and is released before name_ and dirty_ change.
        StoreLock lock(store_->lockFile(), LockMode::Exclusive);
        writeOwnFile(path, encodeJobFile(stored));
    }
    // Without remember, the file is written under the new name, but the item keeps its name and
    // its dirty flag.
    if (remember) {
        name_ = target;
        dirty_ = false;
    }
}

std::string WorkItem::getCurFile() const {
    // This is built from the name alone; it does not check that the file exists.
    return store_->jobsFolder() + "/" + jobForm(name_);
}

void WorkItem::queryRegisteredTask() const {
    throw PlatformError(ErrorCode::NoInterface, "No such interface supported: the work item \"" +
                                                    jobForm(name_) + "\" is no registered task");
}

std::string WorkItem::stateKey() const {
    // The key follows name_, so after a save with remember under a new name, the run state is read
    // under that new name.
    return TaskStore::workItemStateKey(name_);
}

}  // namespace zantrel::taskservice
