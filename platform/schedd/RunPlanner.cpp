/*
 * Classifies how the wall clock moved between wake-ups and finds the next run of a task's time
 * triggers.
 */
#include "RunPlanner.h"

#include "RunTimes.h"

namespace zantrel::schedd {

namespace {
constexpr std::chrono::seconds kTolerance{5};
constexpr std::chrono::seconds kLargeChange{3 * 3600};
}  // namespace

ClockChange classifyClockChange(std::chrono::seconds wallElapsed,
                                std::chrono::seconds steadyElapsed) {
    // The jump is positive when the wall clock ran ahead of the steady clock. Example: 3 h 10 min
    // of wall time in 10 min of steady time is a jump of exactly 3 h. That is not above
    // kLargeChange, so it is Forward. A jump within ±5 s is None.
    std::chrono::seconds jump = wallElapsed - steadyElapsed;
    if (jump > kLargeChange) {
        return ClockChange::LargeForward;
    }
    if (jump > kTolerance) {
        return ClockChange::Forward;
    }
    if (jump < -kLargeChange) {
        return ClockChange::LargeBack;
    }
    if (jump < -kTolerance) {
        return ClockChange::Back;
    }
    return ClockChange::None;
}

std::optional<taskservice::TimePoint> nextRun(const ScheduledTask& task,
                                              taskservice::TimePoint after,
                                              const taskservice::TimeZone& zone) {
    if (!task.enabled) {
        return std::nullopt;
    }
    std::optional<taskservice::TimePoint> earliest;
    // A schedule with no further run is skipped. A task with no schedules gives nullopt.
    for (const auto& schedule : task.schedules) {
        auto next = taskservice::nextRunTime(schedule, after, zone);
        if (next && (!earliest || *next < *earliest)) {
            earliest = next;
        }
    }
    return earliest;
}

bool runsWithin(const ScheduledTask& task, taskservice::TimePoint after,
                taskservice::TimePoint upTo, const taskservice::TimeZone& zone) {
    auto next = nextRun(task, after, zone);
    return next && *next <= upTo;
}

}  // namespace zantrel::schedd
