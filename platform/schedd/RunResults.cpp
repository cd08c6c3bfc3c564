/*
 * Turns last-result codes into the texts that scripts and people read.
 */
#include "RunResults.h"

#include <cstdio>

#include "PlatformError.h"
#include "SchedulerCodes.h"

namespace zantrel::schedd {

std::string formatResultCode(std::uint32_t code) {
    // Example: exit code 2 gives '2'. 0x8004FF01 is above 0xFFFF and gives '0x8004FF01'.
    if (code <= 0xFFFF) {
        return std::to_string(code);
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", code);
    return hex;
}

std::string describeResult(std::uint32_t code) {
    std::string hex = formatResultCode(code);
    switch (code) {
        case 0:
            return "0 (success)";
        case taskservice::HasNotRunResult:
            return hex + " (has not run yet)";
        case result::Terminated:
            return hex + " (ended by Terminate)";
        case result::TimeLimitReached:
            return hex + " (ended by its execution time limit)";
        case result::Interrupted:
            return std::string(hex) +
                   " (interrupted: the scheduler service stopped during the run)";
        case result::StoppedOnBattery:
            return hex + " (ended: the machine went on battery)";
        case result::ActionNotSupported:
            return std::string(hex) +
                   " (could not start: e-mail, message and COM actions are not supported)";
        case static_cast<std::uint32_t>(platform::ErrorCode::NotFound):
        case static_cast<std::uint32_t>(platform::ErrorCode::PathNotFound):
            return hex + " (could not start: program not found)";
        case static_cast<std::uint32_t>(platform::ErrorCode::AccessDenied):
            return hex + " (could not start: access denied)";
        default:
            break;
    }
    // A code whose upper half is 0x8007 and that no case above names is reported as a failure to
    // start.
    if ((code & 0xFFFF0000U) == 0x80070000U) {
        return hex + " (could not start)";
    }
    // Any other code up to 0xFFFF is an exit code, such as 137 for a process ended by signal 9.
    // Larger codes get no text.
    return hex + (code <= 0xFFFF ? " (exit code)" : "");
}

}  // namespace zantrel::schedd
