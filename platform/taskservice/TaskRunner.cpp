/*
 * Supplies the runner used when no scheduler service is present: NoTaskRunner's run and terminate
 * ignore their arguments and throw ServiceNotRunning.
 */
#include "TaskRunner.h"

#include "PlatformError.h"

namespace zantrel::taskservice {
namespace {

[[noreturn]] void serviceNotRunning() {
    throw platform::PlatformError(platform::ErrorCode::ServiceNotRunning,
                                  "Task Scheduler service is not running.");
}

}  // namespace

void NoTaskRunner::run(const std::string&, const std::string&) {
    serviceNotRunning();
}

void NoTaskRunner::terminate(const std::string&) {
    serviceNotRunning();
}

}  // namespace zantrel::taskservice
