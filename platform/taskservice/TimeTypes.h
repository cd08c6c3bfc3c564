#pragma once

#include <chrono>
#include <cstdint>

namespace zantrel::taskservice {

// An absolute moment, whole seconds (UTC based).
using TimePoint = std::chrono::sys_seconds;

// A wall-clock date and time in some time zone, without the zone.
struct LocalDateTime {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// The scheduler's SYSTEMTIME record: a local date and time as handed to callers.
struct SystemTime {
    std::uint16_t wYear = 0;
    std::uint16_t wMonth = 0;
    std::uint16_t wDayOfWeek = 0;  // 0 = Sunday
    std::uint16_t wDay = 0;
    std::uint16_t wHour = 0;
    std::uint16_t wMinute = 0;
    std::uint16_t wSecond = 0;
    std::uint16_t wMilliseconds = 0;

    friend bool operator==(const SystemTime&, const SystemTime&) = default;
};

// The date-time as if it were UTC: used for calendar arithmetic on local values.
TimePoint asIfUtc(const LocalDateTime& local);
// Inverse of asIfUtc.
LocalDateTime fromIfUtc(TimePoint point);
// True when the fields form a real date and time of day.
bool isValidLocalDateTime(const LocalDateTime& local);
SystemTime toSystemTime(const LocalDateTime& local);
LocalDateTime fromSystemTime(const SystemTime& time);

}  // namespace zantrel::taskservice
