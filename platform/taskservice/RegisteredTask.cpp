/*
 * Wraps one stored task: its folder, its name and a copy of its definition. For state, the clock,
 * the time zone and the runner it goes through the shared TaskStore on each call. Run times come
 * from the definition's triggers through the RunTimes functions and are returned as wall-clock
 * SystemTime values in the store's zone. setEnabled is the only member that writes to the store,
 * and it does so under the store's exclusive lock.
 */
#include "RegisteredTask.h"

#include <unistd.h>
#include <algorithm>

#include "PlatformError.h"
#include "RunTimes.h"
#include "SecureFiles.h"
#include "StoreLock.h"
#include "StoreNames.h"
#include "TaskStore.h"
#include "TaskXml.h"
#include "TimeZone.h"

namespace zantrel::taskservice {

using platform::ErrorCode;
using platform::PlatformError;

RegisteredTask::RegisteredTask(std::shared_ptr<const TaskStore> store,
                               std::vector<std::string> folder, std::string name,
                               TaskDefinition definition)
    : store_(std::move(store)),
      folder_(std::move(folder)),
      name_(std::move(name)),
      definition_(std::move(definition)) {}

std::string RegisteredTask::path() const {
    // This gives the same text as stateKey.
    return TaskStore::definitionStateKey(folder_, name_);
}

std::string RegisteredTask::xml() const {
    return writeTaskXml(definition_);
}

std::string RegisteredTask::stateKey() const {
    return TaskStore::definitionStateKey(folder_, name_);
}

TaskState RegisteredTask::state() const {
    // The definition's Enabled setting wins over the recorded status, so a disabled task reports
    // Disabled even while its state says Running.
    if (!definition_.settings.enabled) {
        return TaskState::Disabled;
    }
    // An Idle state maps to Ready.
    switch (store_->readState(stateKey()).status) {
        case RunStatus::Running:
            return TaskState::Running;
        case RunStatus::Queued:
            return TaskState::Queued;
        case RunStatus::Idle:
            break;
    }
    return TaskState::Ready;
}

void RegisteredTask::setEnabled(bool enabled) {
    std::string file = store_->definitionFile(folder_, name_);
    // The lock is taken before the existence check, so the check, the read and the write all
    // happen under one lock.
    StoreLock lock(store_->lockFile(), LockMode::Exclusive);
    if (::access(file.c_str(), F_OK) != 0) {
        throw PlatformError(ErrorCode::NotFound, "The task \"" + path() + "\" does not exist");
    }
    // Change the stored definition, not this copy: another writer may have updated it.
    TaskDefinition stored = readTaskFile(file);
    stored.settings.enabled = enabled;
    writeOwnFile(file, writeTaskXml(stored));
    // The copy is replaced only after the write returns; if readTaskFile or writeOwnFile throws,
    // this object keeps its old definition.
    definition_ = std::move(stored);
}

std::optional<SystemTime> RegisteredTask::lastRunTime() const {
    auto last = store_->readState(stateKey()).lastRunTime;
    if (!last) {
        return std::nullopt;
    }
    // The recorded instant is shown as wall-clock time in the store's zone.
    return toSystemTime(store_->zone().toLocal(*last));
}

std::uint32_t RegisteredTask::lastTaskResult() const {
    return store_->readState(stateKey()).lastResult;
}

std::optional<SystemTime> RegisteredTask::nextRunTime() const {
    auto next = taskservice::nextRunTime(definition_, store_->clock().now(), store_->zone());
    if (!next) {
        return std::nullopt;
    }
    return toSystemTime(store_->zone().toLocal(*next));
}

std::vector<SystemTime> RegisteredTask::runTimes(const SystemTime& begin, const SystemTime& end,
                                                 std::size_t count) const {
    // A disabled task has no run times, whatever its triggers are.
    if (!definition_.settings.enabled) {
        return {};
    }
    const TimeZone& zone = store_->zone();
    std::vector<CalendarSchedule> schedules;
    for (const auto& trigger : definition_.triggers.all()) {
        // Triggers for which scheduleOf gives no calendar schedule add nothing.
        if (auto schedule = scheduleOf(trigger, zone)) {
            schedules.push_back(*schedule);
        }
    }
    // Both local bounds are resolved to instants in the store's zone before the schedules are
    // merged.
    return mergedRunTimes(schedules, zone.resolve(fromSystemTime(begin)),
                          zone.resolve(fromSystemTime(end)), count, zone);
}

void RegisteredTask::run(const std::string& parameters) const {
    store_->runner().run(stateKey(), parameters);
}

void RegisteredTask::queryWorkItem() const {
    // This always throws.
    throw PlatformError(ErrorCode::NoInterface, "No such interface supported: the task \"" +
                                                    path() + "\" is no generation 1.0 work item");
}

void RegisteredTask::stop() const {
    store_->runner().terminate(stateKey());
}

}  // namespace zantrel::taskservice
