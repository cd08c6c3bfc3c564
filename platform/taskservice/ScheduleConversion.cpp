/*
 * Converts the two trigger forms into one CalendarSchedule, the input of the run-time functions
 * declared in RunTimes.h. The Trigger path reads its start, end and repetition from text and
 * throws InvalidDefinition for text it cannot read. The TaskTrigger path reads numeric record
 * fields and answers nullopt when the start is no valid date. Both answer nullopt for kinds
 * without calendar time, copy each selection mask with its high bits cleared, and take the enabled
 * state from the trigger.
 */
#include "DateTimeText.h"
#include "DurationText.h"
#include "PlatformError.h"
#include "RunTimes.h"
#include "TaskTrigger.h"
#include "TimeZone.h"
#include "Trigger.h"

namespace zantrel::taskservice {
namespace {

using platform::ErrorCode;
using platform::PlatformError;

// Never returns: any unreadable text in a trigger ends the conversion with one InvalidDefinition
// error that names the field and quotes its text.
[[noreturn]] void badTrigger(const std::string& what, const std::string& text) {
    throw PlatformError(ErrorCode::InvalidDefinition,
                        "Invalid trigger: " + what + " \"" + text + "\" cannot be read");
}

// An absent duration means none, so empty text gives zero rather than an error; text that
// parseDuration rejects throws, naming the field by `what`.
std::chrono::seconds durationOf(const std::string& text, const char* what) {
    if (text.empty()) {
        return std::chrono::seconds{0};
    }
    auto value = parseDuration(text);
    if (!value) {
        badTrigger(what, text);
    }
    return *value;
}

}  // namespace

// The zone argument is unused. A start keeps its own offset in startOffset, and an end is either
// fixed to an instant or kept as local wall time.
std::optional<CalendarSchedule> scheduleOf(const Trigger& trigger, const TimeZone&) {
    CalendarSchedule schedule;
    switch (trigger.type) {
        case TriggerType::Time:
            schedule.kind = ScheduleKind::Once;
            break;
        case TriggerType::Daily:
            schedule.kind = ScheduleKind::Daily;
            break;
        case TriggerType::Weekly:
            schedule.kind = ScheduleKind::Weekly;
            break;
        case TriggerType::Monthly:
            schedule.kind = ScheduleKind::MonthlyDate;
            break;
        case TriggerType::MonthlyDow:
            schedule.kind = ScheduleKind::MonthlyDayOfWeek;
            break;
        default:
            return std::nullopt;
    }
    if (trigger.startBoundary.empty()) {
        return std::nullopt;  // a calendar trigger without a start never fires
    }
    auto start = parseBoundary(trigger.startBoundary);
    if (!start) {
        badTrigger("start boundary", trigger.startBoundary);
    }
    schedule.start = start->dateTime;
    schedule.startOffset = start->offsetSeconds;
    if (!trigger.endBoundary.empty()) {
        auto parsed = parseBoundary(trigger.endBoundary);
        if (!parsed) {
            badTrigger("end boundary", trigger.endBoundary);
        }
        // An end with an offset becomes an absolute instant: the wall time read as UTC, minus the
        // offset, so 12:00 at +3600 seconds gives 11:00 UTC. An end without an offset stays a
        // local time in endLocal.
        if (parsed->offsetSeconds) {
            schedule.end = asIfUtc(parsed->dateTime) - std::chrono::seconds{*parsed->offsetSeconds};
        } else {
            schedule.endLocal = parsed->dateTime;
        }
    }
    schedule.daysInterval = trigger.daysInterval;
    schedule.weeksInterval = trigger.weeksInterval;
    // Each mask keeps only its low bits (7, 31, 12 and 5 here), so stray high bits in the trigger
    // never reach the schedule.
    schedule.daysOfWeek = static_cast<std::uint8_t>(trigger.daysOfWeek & 0x7F);
    schedule.daysOfMonth = static_cast<std::uint32_t>(trigger.daysOfMonth) & 0x7FFFFFFFu;
    schedule.lastDayOfMonth = trigger.runOnLastDayOfMonth;
    schedule.monthsOfYear = static_cast<std::uint16_t>(trigger.monthsOfYear & 0xFFF);
    schedule.weeksOfMonth = static_cast<std::uint8_t>(trigger.weeksOfMonth & 0x1F);
    // Unreadable repetition text throws here, after the start and end were already accepted; an
    // empty field means zero.
    schedule.repetitionInterval = durationOf(trigger.repetition.interval, "repetition interval");
    schedule.repetitionDuration = durationOf(trigger.repetition.duration, "repetition duration");
    schedule.enabled = trigger.enabled;
    return schedule;
}

std::optional<CalendarSchedule> scheduleOf(const TaskTrigger& trigger) {
    CalendarSchedule schedule;
    // Only the low byte of TriggerType selects the kind, and an unknown kind answers nullopt
    // before any other field is read.
    switch (trigger.TriggerType & 0xFF) {
        case TASK_TIME_TRIGGER_ONCE:
            schedule.kind = ScheduleKind::Once;
            break;
        case TASK_TIME_TRIGGER_DAILY:
            schedule.kind = ScheduleKind::Daily;
            schedule.daysInterval = trigger.Type.Daily.DaysInterval;
            break;
        case TASK_TIME_TRIGGER_WEEKLY:
            schedule.kind = ScheduleKind::Weekly;
            schedule.weeksInterval = trigger.Type.Weekly.WeeksInterval;
            schedule.daysOfWeek =
                static_cast<std::uint8_t>(trigger.Type.Weekly.rgfDaysOfTheWeek & 0x7F);
            break;
        case TASK_TIME_TRIGGER_MONTHLYDATE:
            schedule.kind = ScheduleKind::MonthlyDate;
            schedule.daysOfMonth = trigger.Type.MonthlyDate.rgfDays & 0x7FFFFFFFu;
            schedule.monthsOfYear =
                static_cast<std::uint16_t>(trigger.Type.MonthlyDate.rgfMonths & 0xFFF);
            break;
        case TASK_TIME_TRIGGER_MONTHLYDOW: {
            schedule.kind = ScheduleKind::MonthlyDayOfWeek;
            const auto& dow = trigger.Type.MonthlyDOW;
            // The week number becomes a single bit at position wWhichWeek - 1, so 3 gives 1 << 2 =
            // 0x4; a number outside the range leaves weeksOfMonth at its default.
            if (dow.wWhichWeek >= TASK_FIRST_WEEK && dow.wWhichWeek <= TASK_LAST_WEEK) {
                schedule.weeksOfMonth = static_cast<std::uint8_t>(1u << (dow.wWhichWeek - 1));
            }
            schedule.daysOfWeek = static_cast<std::uint8_t>(dow.rgfDaysOfTheWeek & 0x7F);
            schedule.monthsOfYear = static_cast<std::uint16_t>(dow.rgfMonths & 0xFFF);
            break;
        }
        default:
            return std::nullopt;
    }
    // The record has no seconds field, so every start falls on a whole minute.
    schedule.start = {trigger.wBeginYear, trigger.wBeginMonth,  trigger.wBeginDay,
                      trigger.wStartHour, trigger.wStartMinute, 0};
    if (!isValidLocalDateTime(schedule.start)) {
        return std::nullopt;  // a record without a valid start never fires
    }
    if ((trigger.rgFlags & TASK_TRIGGER_FLAG_HAS_END_DATE) != 0) {
        LocalDateTime endDay{trigger.wEndYear, trigger.wEndMonth, trigger.wEndDay, 0, 0, 0};
        // An end date that is no valid date is ignored and leaves the schedule without an end. The
        // day is added to the time read as UTC, so month and year ends roll over with no zone or
        // daylight-saving shift.
        if (isValidLocalDateTime(endDay)) {
            // The end date is the last day it runs on: it ends at the next midnight.
            schedule.endLocal = fromIfUtc(asIfUtc(endDay) + std::chrono::days{1});
        }
    }
    schedule.repetitionInterval = std::chrono::minutes{trigger.MinutesInterval};
    schedule.repetitionDuration = std::chrono::minutes{trigger.MinutesDuration};
    // A duration without an interval is dropped, so MinutesInterval 0 leaves both repetition
    // fields zero whatever MinutesDuration holds.
    if (trigger.MinutesInterval == 0) {
        schedule.repetitionDuration = std::chrono::seconds{0};
    }
    // A set disabled flag keeps the schedule but marks it off, and nextRunTime then answers
    // nullopt for it.
    schedule.enabled = (trigger.rgFlags & TASK_TRIGGER_FLAG_DISABLED) == 0;
    return schedule;
}

}  // namespace zantrel::taskservice
