#pragma once

#include <chrono>
#include <optional>

#include "ScheduledTask.h"
#include "TimeTypes.h"

namespace zantrel::taskservice {
class TimeZone;
}

namespace zantrel::schedd {

// How far the wall clock moved against the steady clock between two wake-ups.
enum class ClockChange {
    None,          // within a few seconds: an ordinary wake-up
    Forward,       // set forward (or the machine slept) up to three hours
    LargeForward,  // set forward more: treated like runs missed while the service was down
    Back,          // set back up to three hours: what already ran is not run again
    LargeBack,     // set back more: the schedule starts afresh from the new time
};
ClockChange classifyClockChange(std::chrono::seconds wallElapsed,
                                std::chrono::seconds steadyElapsed);

// The earliest run of any time trigger strictly after `after`; nullopt when none comes.
std::optional<taskservice::TimePoint> nextRun(const ScheduledTask& task,
                                              taskservice::TimePoint after,
                                              const taskservice::TimeZone& zone);
// True when a time trigger has a run in (after, upTo].
bool runsWithin(const ScheduledTask& task, taskservice::TimePoint after,
                taskservice::TimePoint upTo, const taskservice::TimeZone& zone);

}  // namespace zantrel::schedd
