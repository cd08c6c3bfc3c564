#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "Invocation.h"

namespace zantrel::taskservice {
class TaskStore;
}

namespace zantrel::schedctl {

class SchedulerClient;

// What schedctl does, against a store and (for run and end) the scheduler service.
// Results go to `out`, notes about files left out to `err`. Failures throw PlatformError
// naming the task, folder or file.
class CtlCommands {
  public:
    CtlCommands(std::shared_ptr<const taskservice::TaskStore> store,
                std::shared_ptr<SchedulerClient> service, std::ostream& out, std::ostream& err);

    // `in` feeds create.
    void execute(const Invocation& invocation, std::istream& in);

  private:
    void list(const std::string& folder);
    void listWorkItems();
    void show(const std::string& task);
    void showWorkItem(const std::string& name);
    void next(const Invocation& invocation);
    void create(const std::string& task, std::istream& in, bool replace);
    void exportTask(const std::string& task);
    void runOrEnd(const Invocation& invocation);
    void setEnabled(const Invocation& invocation, bool enabled);
    void remove(const Invocation& invocation);

    std::shared_ptr<const taskservice::TaskStore> store_;
    std::shared_ptr<SchedulerClient> service_;
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace zantrel::schedctl
