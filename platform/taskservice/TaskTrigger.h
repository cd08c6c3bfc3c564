#pragma once

#include <array>
#include <cstdint>

namespace zantrel::taskservice {

// Generation-1.0 trigger kinds (TASK_TRIGGER_TYPE).
enum TaskTriggerType : std::uint32_t {
    TASK_TIME_TRIGGER_ONCE = 0,
    TASK_TIME_TRIGGER_DAILY = 1,
    TASK_TIME_TRIGGER_WEEKLY = 2,
    TASK_TIME_TRIGGER_MONTHLYDATE = 3,
    TASK_TIME_TRIGGER_MONTHLYDOW = 4,
    TASK_EVENT_TRIGGER_ON_IDLE = 5,
    TASK_EVENT_TRIGGER_AT_SYSTEMSTART = 6,
    TASK_EVENT_TRIGGER_AT_LOGON = 7,
};

// Bits of TaskTrigger::rgFlags.
inline constexpr std::uint32_t TASK_TRIGGER_FLAG_HAS_END_DATE = 0x1;
inline constexpr std::uint32_t TASK_TRIGGER_FLAG_KILL_AT_DURATION_END = 0x2;
inline constexpr std::uint32_t TASK_TRIGGER_FLAG_DISABLED = 0x4;

// MonthlyDOW.wWhichWeek values: 1 first .. 4 fourth, 5 last.
inline constexpr std::uint16_t TASK_FIRST_WEEK = 1;
inline constexpr std::uint16_t TASK_LAST_WEEK = 5;

struct DailyTrigger {
    std::uint16_t DaysInterval;
};
struct WeeklyTrigger {
    std::uint16_t WeeksInterval;
    std::uint16_t rgfDaysOfTheWeek;  // bit 0 Sunday .. bit 6 Saturday
};
struct MonthlyDateTrigger {
    std::uint32_t rgfDays;    // bit 0 day 1 .. bit 30 day 31
    std::uint16_t rgfMonths;  // bit 0 January .. bit 11 December
};
struct MonthlyDowTrigger {
    std::uint16_t wWhichWeek;
    std::uint16_t rgfDaysOfTheWeek;
    std::uint16_t rgfMonths;
};
union TriggerTypeUnion {
    DailyTrigger Daily;
    WeeklyTrigger Weekly;
    MonthlyDateTrigger MonthlyDate;
    MonthlyDowTrigger MonthlyDOW;
};

// The 48-byte TASK_TRIGGER record of a work item, field for field.
struct TaskTrigger {
    std::uint16_t cbTriggerSize = 48;
    std::uint16_t Reserved1 = 0;
    std::uint16_t wBeginYear = 0;
    std::uint16_t wBeginMonth = 0;
    std::uint16_t wBeginDay = 0;
    std::uint16_t wEndYear = 0;
    std::uint16_t wEndMonth = 0;
    std::uint16_t wEndDay = 0;
    std::uint16_t wStartHour = 0;
    std::uint16_t wStartMinute = 0;
    std::uint32_t MinutesDuration = 0;
    std::uint32_t MinutesInterval = 0;
    std::uint32_t rgFlags = 0;
    std::uint32_t TriggerType = TASK_TIME_TRIGGER_ONCE;
    TriggerTypeUnion Type{};
    std::uint16_t Reserved2 = 0;
    std::uint16_t wRandomMinutesInterval = 0;
};
static_assert(sizeof(TaskTrigger) == 48, "TASK_TRIGGER is 48 bytes");

using TaskTriggerBytes = std::array<unsigned char, 48>;
// The record's little-endian bytes, as a .job file stores them.
TaskTriggerBytes toBytes(const TaskTrigger& trigger);
TaskTrigger fromBytes(const TaskTriggerBytes& bytes);
bool sameRecord(const TaskTrigger& left, const TaskTrigger& right);

}  // namespace zantrel::taskservice
