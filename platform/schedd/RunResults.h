#pragma once

#include <cstdint>
#include <string>

namespace zantrel::schedd {

// Last-result codes the service records when a run did not end by itself. A program that
// could not start records the code of its system error (PlatformError codeFromErrno).
namespace result {
// Ended by Terminate (the scheduler's own "terminated by the user" code).
inline constexpr std::uint32_t Terminated = 0x00041306;
// Ended because it ran longer than its execution time limit.
inline constexpr std::uint32_t TimeLimitReached = 0x8004FF01;
// The service stopped or died while the run was under way.
inline constexpr std::uint32_t Interrupted = 0x8004FF02;
// An e-mail, message or COM action: nothing on this system can perform it.
inline constexpr std::uint32_t ActionNotSupported = 0x8004FF03;
// Ended because the machine went on battery and the task asks to stop then.
inline constexpr std::uint32_t StoppedOnBattery = 0x8004FF04;
}  // namespace result

// The code as scripts read it: decimal for an exit code, 0x-hex for a scheduler code.
std::string formatResultCode(std::uint32_t code);
// A readable text for a last-result code ("0 (success)", "ended by its time limit" ...).
std::string describeResult(std::uint32_t code);

}  // namespace zantrel::schedd
