#pragma once

#include <string>

namespace zantrel::taskservice {

// How Run and Terminate reach the scheduler service. The service's client implements it;
// without a service, NoTaskRunner answers "Task Scheduler service is not running.".
class TaskRunner {
  public:
    virtual ~TaskRunner() = default;
    // `key`: the task's state key (see TaskStore::stateKey...). Throws PlatformError.
    virtual void run(const std::string& key, const std::string& parameters) = 0;
    virtual void terminate(const std::string& key) = 0;
};

class NoTaskRunner : public TaskRunner {
  public:
    void run(const std::string& key, const std::string& parameters) override;
    void terminate(const std::string& key) override;
};

}  // namespace zantrel::taskservice
