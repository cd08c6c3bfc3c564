#include "RunResults.h"

#include <cstdio>

#include "PlatformError.h"
#include "SchedulerCodes.h"

namespace zantrel::schedd {

std::string describeResult(std::uint32_t code) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", code);
    switch (code) {
        case 0:
            return "0 (success)";
        case taskservice::HasNotRunResult:
            return std::string(hex) + " (has not run yet)";
        case result::Terminated:
            return std::string(hex) + " (ended by Terminate)";
        case result::TimeLimitReached:
            return std::string(hex) + " (ended by its execution time limit)";
        case result::Interrupted:
            return std::string(hex) +
                   " (interrupted: the scheduler service stopped during the run)";
        case result::ActionNotSupported:
            return std::string(hex) +
                   " (could not start: e-mail, message and COM actions are not supported)";
        case static_cast<std::uint32_t>(platform::ErrorCode::NotFound):
        case static_cast<std::uint32_t>(platform::ErrorCode::PathNotFound):
            return std::string(hex) + " (could not start: program not found)";
        case static_cast<std::uint32_t>(platform::ErrorCode::AccessDenied):
            return std::string(hex) + " (could not start: access denied)";
        default:
            break;
    }
    if ((code & 0xFFFF0000U) == 0x80070000U) {
        return std::string(hex) + " (could not start)";
    }
    return std::to_string(code) + " (exit code)";
}

}  // namespace zantrel::schedd
