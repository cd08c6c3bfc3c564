/*
 * Adapts the schedctl helpers to the SchedulerServiceControl interface, using one control socket
 * path for both checking and starting.
 */
#include "SchedulerServiceClient.h"

#include <cstdio>
#include <exception>

#include "SchedulerClient.h"

namespace zantrel::app {

SchedulerServiceClient::SchedulerServiceClient(std::string socketPath)
    : socketPath_(std::move(socketPath)) {}

bool SchedulerServiceClient::serviceRunning() {
    return schedctl::schedulerServiceRunning(socketPath_);
}

bool SchedulerServiceClient::startService() {
    try {
        // Any std::exception while starting is turned into false, with its message written to
        // standard error.
        schedctl::startScheduler(schedctl::programBeside("schedd"), socketPath_);
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return false;
    }
}

}  // namespace zantrel::app
