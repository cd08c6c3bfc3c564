#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "SchedulerCore.h"

namespace zantrel::taskservice {
class TaskStore;
}

namespace zantrel::schedd {

// The running service: one per user (a lock beside the control socket), listening on the
// control socket, sleeping until the next due run, a store change, a clock change, an
// ended action or a signal. Never polls.
class SchedulerService {
  public:
    SchedulerService(std::shared_ptr<const taskservice::TaskStore> store, CoreSettings settings,
                     std::string socketPath, std::ostream& log);
    ~SchedulerService();
    SchedulerService(const SchedulerService&) = delete;
    SchedulerService& operator=(const SchedulerService&) = delete;

    // Answers false when another instance already serves this user (nothing was changed).
    // Throws PlatformError when the socket, the timers or the watches cannot be set up.
    bool acquire();
    // Serves until SIGTERM or SIGINT (blocked by the caller and read here); SIGHUP reloads.
    void run();

  private:
    void armTimers();
    void watchStore();
    void serveClient();
    std::string handleRequest(const std::string& line);
    WakeTime now() const;

    std::shared_ptr<const taskservice::TaskStore> store_;
    std::string socketPath_;
    std::ostream& log_;
    SchedulerCore core_;
    int lockFd_ = -1;
    int listenFd_ = -1;
    int signalFd_ = -1;
    int wallTimerFd_ = -1;
    int steadyTimerFd_ = -1;
    int inotifyFd_ = -1;
    int runsWatchFd_ = -1;  // supervisors writing the results of runs
    int epollFd_ = -1;
};

}  // namespace zantrel::schedd
