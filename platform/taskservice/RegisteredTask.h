#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SchedulerCodes.h"
#include "TaskDefinition.h"
#include "TimeTypes.h"

namespace zantrel::taskservice {

class TaskStore;

// IRegisteredTask: a task as it was read from the store. Its definition is a copy;
// state, run times and results are read afresh on every call.
class RegisteredTask {
  public:
    RegisteredTask(std::shared_ptr<const TaskStore> store, std::vector<std::string> folder,
                   std::string name, TaskDefinition definition);

    const std::string& name() const { return name_; }
    // Full path: "\Folder\Name".
    std::string path() const;
    const TaskDefinition& definition() const { return definition_; }
    // The definition as Task Scheduler XML.
    std::string xml() const;

    // Disabled when the definition is, else from the recorded run-time state.
    TaskState state() const;
    bool enabled() const { return definition_.settings.enabled; }
    // Changes Enabled in the stored definition (as it is now) and takes that definition.
    void setEnabled(bool enabled);

    // In the store's time zone; nullopt when the task never ran.
    std::optional<SystemTime> lastRunTime() const;
    // Exit code of the last run; HasNotRunResult before the first.
    std::uint32_t lastTaskResult() const;
    // The next run time by the store's clock; nullopt when none is due (disabled, no
    // calendar trigger, past its end).
    std::optional<SystemTime> nextRunTime() const;
    // Run times from `begin` to `end` (local times of the store's zone), at most `count`.
    std::vector<SystemTime> runTimes(const SystemTime& begin, const SystemTime& end,
                                     std::size_t count) const;

    // Asks the scheduler service to run / stop it now.
    void run(const std::string& parameters = "") const;
    void stop() const;

    // A registered task is no work item: asking it for the generation-1.0 side (flag word,
    // Terminate, work item data, property pages) throws PlatformError NoInterface.
    [[noreturn]] void queryWorkItem() const;

    // The key of its run-time state (TaskStore::readState / writeState).
    std::string stateKey() const;

  private:
    std::shared_ptr<const TaskStore> store_;
    std::vector<std::string> folder_;
    std::string name_;
    TaskDefinition definition_;
};

}  // namespace zantrel::taskservice
