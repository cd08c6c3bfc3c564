#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zantrel::taskservice {

class TaskStore;
class WorkItem;

// What IEnumWorkItems hands out: job-form names ("Backup.job"), sorted, and the files of
// the jobs folder that are no work item of this store (each with its path).
struct WorkItemNames {
    std::vector<std::string> names;
    std::vector<std::string> skipped;
};

// ITaskScheduler: the generation-1.0 entry point. Names may be given in job form or plain.
class TaskScheduler {
  public:
    explicit TaskScheduler(std::shared_ptr<const TaskStore> store);

    // Only this computer is served: "", its name or "\\" + its name; any other answers a
    // "network path not found" error (0x80070035).
    void setTargetComputer(const std::string& computer);
    // "\\" + this computer's name.
    std::string getTargetComputer() const;

    WorkItemNames enumWorkItems() const;
    // Loads a stored work item; NotFound when there is none, InvalidDefinition naming the
    // file when it cannot be read.
    std::shared_ptr<WorkItem> activate(const std::string& name) const;
    // A new work item, not written until saved; AlreadyExists when one has that name.
    std::shared_ptr<WorkItem> newWorkItem(const std::string& name) const;
    // Deletes the work item's file and its run-time state; NotFound when there is none.
    void deleteWorkItem(const std::string& name) const;

  private:
    std::shared_ptr<const TaskStore> store_;
};

}  // namespace zantrel::taskservice
