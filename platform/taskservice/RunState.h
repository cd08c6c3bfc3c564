#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "SchedulerCodes.h"
#include "TimeTypes.h"

namespace zantrel::taskservice {

enum class RunStatus { Idle, Queued, Running };

// What the scheduler service records about a task's runs; kept apart from its definition
// and written only by the service.
struct RunState {
    RunStatus status = RunStatus::Idle;
    std::optional<TimePoint> lastRunTime;
    std::uint32_t lastResult = HasNotRunResult;  // exit code of the last run
    bool terminated = false;                     // the last run was ended by Terminate

    friend bool operator==(const RunState&, const RunState&) = default;
};

// The state file's text form ("key=value" lines) and back; parse answers nullopt for a
// text it does not understand.
std::string formatRunState(const RunState& state);
std::optional<RunState> parseRunState(std::string_view text);

}  // namespace zantrel::taskservice
