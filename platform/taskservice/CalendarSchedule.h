#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "TimeTypes.h"

namespace zantrel::taskservice {

enum class ScheduleKind { Once, Daily, Weekly, MonthlyDate, MonthlyDayOfWeek };

// A trigger's calendar, the same for both generations: what the run-time functions read.
struct CalendarSchedule {
    ScheduleKind kind = ScheduleKind::Once;
    LocalDateTime start;  // wall-clock start: first date and time of day
    // Seconds east of UTC when the start named its offset ("Z", "+02:00"): the schedule then
    // keeps that offset whatever the zone and its daylight-saving time; none: the zone's.
    std::optional<long> startOffset;
    std::optional<TimePoint> end;           // no run at or after this moment
    std::optional<LocalDateTime> endLocal;  // the same as a wall-clock time of the zone
    int daysInterval = 1;                   // Daily
    int weeksInterval = 1;                  // Weekly
    std::uint8_t daysOfWeek = 0;            // bit 0 Sunday .. bit 6 Saturday
    std::uint32_t daysOfMonth = 0;          // bit 0 day 1 .. bit 30 day 31
    bool lastDayOfMonth = false;
    std::uint16_t monthsOfYear = 0;              // bit 0 January .. bit 11 December
    std::uint8_t weeksOfMonth = 0;               // bits 0-3 first..fourth, bit 4 last
    std::chrono::seconds repetitionInterval{0};  // 0: no repetition
    std::chrono::seconds repetitionDuration{0};  // 0 with an interval: until the next run
    bool enabled = true;
};

}  // namespace zantrel::taskservice
