#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "CalendarSchedule.h"
#include "TimeTypes.h"

namespace zantrel::taskservice {

class TimeZone;
struct Trigger;
struct TaskTrigger;
struct TaskDefinition;

// The first run strictly after `after`, or nullopt when none comes (disabled, past the
// end, a calendar that never matches within 30 years). Pure: the zone and the moment are
// arguments. A start time skipped by a daylight-saving change runs once at the change;
// one that occurs twice runs at its first occurrence.
std::optional<TimePoint> nextRunTime(const CalendarSchedule& schedule, TimePoint after,
                                     const TimeZone& zone);
// The runs in [begin, end], earliest first, at most maxCount.
std::vector<TimePoint> runTimesBetween(const CalendarSchedule& schedule, TimePoint begin,
                                       TimePoint end, std::size_t maxCount, const TimeZone& zone);

// The runs of several schedules in [begin, end], merged without repeats, earliest first,
// at most maxCount, as local times of `zone`.
std::vector<SystemTime> mergedRunTimes(const std::vector<CalendarSchedule>& schedules,
                                       TimePoint begin, TimePoint end, std::size_t maxCount,
                                       const TimeZone& zone);

// The calendar of a trigger; nullopt for kinds without calendar time (boot, logon, idle,
// session, event, registration). Throws PlatformError InvalidDefinition for a boundary or
// duration text that cannot be read.
std::optional<CalendarSchedule> scheduleOf(const Trigger& trigger, const TimeZone& zone);
std::optional<CalendarSchedule> scheduleOf(const TaskTrigger& trigger);

// Earliest next run over a definition's triggers; nullopt when the task is disabled.
std::optional<TimePoint> nextRunTime(const TaskDefinition& definition, TimePoint after,
                                     const TimeZone& zone);

}  // namespace zantrel::taskservice
