#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ControlSocketPath.h"
#include "TaskRunner.h"

namespace zantrel::schedctl {

// Talks to the scheduler service over its control socket; the store's TaskRunner when a
// service is there. Requests name the store they mean, and a service serving another store
// refuses them.
class SchedulerClient : public taskservice::TaskRunner {
  public:
    // `storeRoot` empty: whatever store the service serves.
    explicit SchedulerClient(std::string socketPath, std::string storeRoot = "");

    // Throws PlatformError: ServiceNotRunning when nobody answers ("Task Scheduler service
    // is not running."), the service's code and text when it refuses.
    void run(const std::string& key, const std::string& parameters) override;
    void terminate(const std::string& key) override;

    struct ServiceInfo {
        int pid = 0;       // the service's process, as the socket's peer credentials tell
        std::string root;  // the store it serves
    };
    // nullopt when no service answers.
    std::optional<ServiceInfo> ping() const;
    bool serviceRunning() const { return ping().has_value(); }

    // Sends one request and answers the reply's text; throws as run does.
    std::string request(const std::vector<std::string>& words) const;

  private:
    std::string socketPath_;
    std::string storeRoot_;
};

// `name` in the folder of the running program (/proc/self/exe), where all binaries sit.
std::string programBeside(const std::string& name);

// SchedulerServiceRunning: does a service answer on `socketPath`?
bool schedulerServiceRunning(const std::string& socketPath = schedd::controlSocketPath());

// StartScheduler: when nobody answers on `socketPath`, starts `schedulerProgram` with
// `arguments` detached (own session, standard streams on /dev/null) and waits up to `wait`
// for it to answer. Throws PlatformError naming the program when it cannot start or does
// not answer in time.
void startScheduler(const std::string& schedulerProgram = programBeside("schedd"),
                    const std::string& socketPath = schedd::controlSocketPath(),
                    const std::vector<std::string>& arguments = {},
                    std::chrono::milliseconds wait = std::chrono::seconds{5});

}  // namespace zantrel::schedctl
