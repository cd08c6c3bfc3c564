#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "JobFile.h"
#include "TimeTypes.h"

namespace zantrel::taskservice {

class TaskStore;
class WorkItemTrigger;

// A generation-1.0 work item (ITask, IScheduledWorkItem and IPersistFile in one). Setters
// change it in memory and mark it dirty; only save() writes its .job file. Made by
// TaskScheduler; share it as std::shared_ptr (its triggers keep it alive).
class WorkItem : public std::enable_shared_from_this<WorkItem> {
  public:
    WorkItem(std::shared_ptr<const TaskStore> store, std::string plainName, JobData data,
             bool saved);

    // The plain name ("Backup" for "Backup.job").
    const std::string& name() const { return name_; }

    // ITask
    std::string getApplicationName() const { return data_.applicationName; }
    void setApplicationName(const std::string& value);
    std::string getParameters() const { return data_.parameters; }
    void setParameters(const std::string& value);
    std::string getWorkingDirectory() const { return data_.workingDirectory; }
    void setWorkingDirectory(const std::string& value);
    std::uint32_t getPriority() const { return data_.priority; }
    void setPriority(std::uint32_t priorityClass);
    std::uint32_t getMaxRunTime() const { return data_.maxRunTimeMs; }
    void setMaxRunTime(std::uint32_t milliseconds);

    // IScheduledWorkItem: triggers. Indexes are 0-based.
    std::shared_ptr<WorkItemTrigger> createTrigger(std::uint16_t* newIndex = nullptr);
    void deleteTrigger(std::uint16_t index);
    std::uint16_t getTriggerCount() const { return static_cast<std::uint16_t>(triggers_.size()); }
    std::shared_ptr<WorkItemTrigger> getTrigger(std::uint16_t index);
    std::string getTriggerString(std::uint16_t index) const;

    // IScheduledWorkItem: times, all local times of the store's zone.
    // Run times from `begin` up to `end` (none: no end), at most `count`.
    std::vector<SystemTime> getRunTimes(const SystemTime& begin,
                                        const std::optional<SystemTime>& end,
                                        std::uint16_t count) const;
    std::optional<SystemTime> getNextRunTime() const;
    std::optional<SystemTime> getMostRecentRunTime() const;
    void getIdleWait(std::uint16_t& idleMinutes, std::uint16_t& deadlineMinutes) const;
    void setIdleWait(std::uint16_t idleMinutes, std::uint16_t deadlineMinutes);

    // IScheduledWorkItem: running (through the store's TaskRunner) and results.
    void run() const;
    void terminate() const;
    // 0x00041300 + n: ready, running, disabled, has not run, no more runs, not scheduled,
    // terminated, no valid triggers.
    std::uint32_t getStatus() const;
    // Exit code of the last run; 0 before the first.
    std::uint32_t getExitCode() const;

    // IScheduledWorkItem: descriptive fields.
    std::string getComment() const { return data_.comment; }
    void setComment(const std::string& value);
    std::string getCreator() const { return data_.creator; }
    void setCreator(const std::string& value);
    std::vector<unsigned char> getWorkItemData() const { return data_.workItemData; }
    // Throws InvalidArgument above 65535 bytes.
    void setWorkItemData(const std::vector<unsigned char>& bytes);
    // The whole flag word as stored, bits without a meaning here included.
    std::uint32_t getFlags() const { return data_.flags; }
    // Replaces the whole flag word.
    void setFlags(std::uint32_t flags);
    // The account ("" until set). The password is checked (AccessDenied when wrong) and
    // never kept; an empty password sets the account alone.
    std::string getAccountInformation() const { return data_.accountName; }
    void setAccountInformation(const std::string& account, const std::string& password);

    // IPersistFile.
    bool isDirty() const { return dirty_; }
    // Writes the .job file. An empty fileName saves to the current file; otherwise
    // fileName is "<jobs folder>/<name>.job" (as getCurFile names them) and, when
    // `remember`, the work item takes that name.
    void save(const std::string& fileName = "", bool remember = true);
    // "<jobs folder>/<name>.job" with the name as given (not as encoded on disk).
    std::string getCurFile() const;

    // A work item is no registered task: asking it for the generation-2.0 side (its
    // registered definition) throws PlatformError NoInterface.
    [[noreturn]] void queryRegisteredTask() const;

    const JobData& data() const { return data_; }
    std::string stateKey() const;

  private:
    friend class WorkItemTrigger;
    std::size_t indexOfTrigger(unsigned id) const;  // throws NotFound when deleted
    std::vector<TaskTrigger> records() const;
    void changed() { dirty_ = true; }

    std::shared_ptr<const TaskStore> store_;
    std::string name_;
    JobData data_;
    std::vector<std::pair<unsigned, TaskTrigger>> triggers_;  // id, record
    unsigned nextTriggerId_ = 1;
    bool dirty_ = false;
};

}  // namespace zantrel::taskservice
