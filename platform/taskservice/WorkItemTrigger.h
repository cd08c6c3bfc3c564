#pragma once

#include <memory>
#include <string>

#include "TaskTrigger.h"

namespace zantrel::taskservice {

class WorkItem;

// ITaskTrigger: one trigger of a work item. Setting it changes the work item (marks it
// dirty); the file is written when the work item is saved. A trigger deleted from its
// work item answers NotFound.
class WorkItemTrigger {
  public:
    WorkItemTrigger(std::shared_ptr<WorkItem> item, unsigned id)
        : item_(std::move(item)), id_(id) {}

    TaskTrigger getTrigger() const;
    // Throws InvalidArgument for a record the scheduler would refuse (size, type, dates).
    void setTrigger(const TaskTrigger& trigger);
    // An English description with the locale's date and time formats.
    std::string getTriggerString() const;

  private:
    std::shared_ptr<WorkItem> item_;
    unsigned id_;
};

}  // namespace zantrel::taskservice
