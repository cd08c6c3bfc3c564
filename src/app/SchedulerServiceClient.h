#pragma once

#include <string>

#include "SchedulerServiceControl.h"

namespace zantrel::app {

// The scheduler service as the program reaches it: through its control socket, starting
// the service program beside this one when nobody answers.
class SchedulerServiceClient : public scheduler::SchedulerServiceControl {
  public:
    explicit SchedulerServiceClient(std::string socketPath);

    bool serviceRunning() override;
    // Failures to start are reported on standard error; the caller then says the service
    // is not running.
    bool startService() override;

  private:
    std::string socketPath_;
};

}  // namespace zantrel::app
