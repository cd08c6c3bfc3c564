/*
 * Computes when calendar schedules fire. matchesDay decides whether a date belongs to a schedule.
 * The single-schedule nextRunTime walks dates from shortly before `after`, turns each matching
 * date plus the start's time of day into an instant, and keeps the earliest occurrence or
 * repetition that is strictly later. runTimesBetween chains that call to list the runs in a range.
 * The definition-level nextRunTime and mergedRunTimes combine several schedules, by taking the
 * minimum or a sorted union without duplicates.
 */
#include "RunTimes.h"

#include <algorithm>

#include "TaskDefinition.h"
#include "TimeZone.h"

namespace zantrel::taskservice {
namespace {

using std::chrono::days;
using std::chrono::seconds;
using std::chrono::sys_days;
using std::chrono::year_month_day;

// Days searched for a matching date before giving up (covers any month/day combination).
constexpr int searchDays = 366 * 30;

int daysInMonth(const year_month_day& date) {
    // month_day_last yields the month's final day, for example 29 for February 2024.
    auto last =
        std::chrono::year_month_day_last{date.year(), std::chrono::month_day_last{date.month()}};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

bool matchesDay(const CalendarSchedule& schedule, sys_days day, sys_days startDay) {
    if (day < startDay) {
        return false;
    }
    const year_month_day date{day};
    // c_encoding counts Sunday as 0 through Saturday as 6, matching bits 0 to 6 of daysOfWeek.
    const int weekday = static_cast<int>(std::chrono::weekday{day}.c_encoding());
    const int dayOfMonth = static_cast<int>(static_cast<unsigned>(date.day()));
    const int month = static_cast<int>(static_cast<unsigned>(date.month()));
    const long offset = (day - startDay).count();
    switch (schedule.kind) {
        case ScheduleKind::Once:
            return offset == 0;
        case ScheduleKind::Daily:
            // The interval is at least 1; with daysInterval 3 and a start on the 1st, the 1st, 4th
            // and 7th match.
            return offset % std::max(1, schedule.daysInterval) == 0;
        case ScheduleKind::Weekly: {
            // Weeks run Sunday to Saturday and count from the week of the start date.
            const sys_days startWeek = startDay - days{std::chrono::weekday{startDay}.c_encoding()};
            // For a start on Wednesday the 3rd, the week begins Sunday the 1st; Monday the 9th is
            // 8 days later, which makes it week 1, so with weeksInterval 2 it does not match.
            const long week = (day - startWeek).count() / 7;
            return week % std::max(1, schedule.weeksInterval) == 0 &&
                   ((schedule.daysOfWeek >> weekday) & 1) != 0;
        }
        case ScheduleKind::MonthlyDate:
            // Bit month-1 of monthsOfYear selects the month and bit day-1 of daysOfMonth the date;
            // lastDayOfMonth also matches the month's final day, whatever its number.
            return ((schedule.monthsOfYear >> (month - 1)) & 1) != 0 &&
                   ((((schedule.daysOfMonth >> (dayOfMonth - 1)) & 1u) != 0) ||
                    (schedule.lastDayOfMonth && dayOfMonth == daysInMonth(date)));
        case ScheduleKind::MonthlyDayOfWeek: {
            if (((schedule.monthsOfYear >> (month - 1)) & 1) == 0 ||
                ((schedule.daysOfWeek >> weekday) & 1) == 0) {
                return false;
            }
            // Days 1 to 7 are week 0 and 22 to 28 are week 3; days 29 to 31 are week 4, which
            // matches only through the last-week bit.
            const int week = (dayOfMonth - 1) / 7;  // 0..4
            // In a 31-day month, day 25 is both week 3 and the last of its weekday, since 25 + 7 >
            // 31.
            const bool last = dayOfMonth + 7 > daysInMonth(date);
            return (week < 4 && ((schedule.weeksOfMonth >> week) & 1) != 0) ||
                   (last && ((schedule.weeksOfMonth >> 4) & 1) != 0);
        }
    }
    return false;
}

// How many days before `after` an occurrence can still repeat into it.
long lookBackDays(const CalendarSchedule& schedule) {
    if (schedule.repetitionInterval <= seconds{0}) {
        return 1;
    }
    if (schedule.repetitionDuration > seconds{0}) {
        // A bounded repetition of 36 hours gives 129600 / 86400 + 2 = 3 days back.
        return schedule.repetitionDuration.count() / 86400 + 2;
    }
    switch (schedule.kind) {
        case ScheduleKind::Daily:
            // An indefinite repetition lasts until the next occurrence, so one interval plus a day
            // back reaches the occurrence that is still repeating.
            return std::max(1, schedule.daysInterval) + 1;
        case ScheduleKind::Weekly:
            return 7L * std::max(1, schedule.weeksInterval) + 7;
        case ScheduleKind::Once:
            return searchDays;  // the loop starts at the start date anyway
        default:
            return 400;  // a monthly calendar: the last occurrence is at most a year back
    }
}

// The first repetition of an occurrence at `base` strictly after `after`, or nullopt.
std::optional<TimePoint> repetitionAfter(const CalendarSchedule& schedule, TimePoint base,
                                         TimePoint after) {
    if (base > after) {
        // An occurrence that is itself in the future is its own first run.
        return base;
    }
    if (schedule.repetitionInterval <= seconds{0}) {
        return std::nullopt;
    }
    const auto interval = schedule.repetitionInterval;
    // Integer division picks the next step: for base 10:00, a 15-minute interval and after 10:40,
    // the steps are 40 / 15 + 1 = 3, which gives 10:45.
    const auto steps = (after - base) / interval + 1;
    TimePoint candidate = base + steps * interval;
    // The duration's end is exclusive: with a 30-minute duration the 10:45 candidate is refused,
    // and so is one exactly at 10:30.
    if (schedule.repetitionDuration > seconds{0} &&
        candidate - base >= schedule.repetitionDuration) {
        return std::nullopt;
    }
    return candidate;
}

}  // namespace

std::optional<TimePoint> nextRunTime(const CalendarSchedule& calendar, TimePoint after,
                                     const TimeZone& zone) {
    if (!calendar.enabled) {
        return std::nullopt;
    }
    // A copy is used so the end can be tightened without touching the caller's schedule.
    CalendarSchedule schedule = calendar;
    if (schedule.endLocal) {
        TimePoint end = zone.resolve(*schedule.endLocal);
        // When both an instant end and a local end are set, the earlier one applies.
        schedule.end = schedule.end ? std::min(*schedule.end, end) : end;
    }
    // The calendar runs in the zone's wall-clock time, or in the fixed offset the start named.
    const std::optional<long> offset = schedule.startOffset;
    // wallAt maps an instant to wall-clock time and momentOf maps it back, using the fixed offset
    // if the start named one and the zone's rules otherwise.
    auto wallAt = [&](TimePoint point) {
        return offset ? fromIfUtc(point + seconds{*offset}) : zone.toLocal(point);
    };
    auto momentOf = [&](const LocalDateTime& wall) {
        return offset ? asIfUtc(wall) - seconds{*offset} : zone.resolve(wall);
    };
    // The start is read as wall-clock time: its date is the first possible day and its time of day
    // applies to every occurrence.
    const sys_days startDay = std::chrono::floor<days>(asIfUtc(schedule.start));
    const seconds timeOfDay = asIfUtc(schedule.start) - startDay;
    const sys_days afterDay = std::chrono::floor<days>(asIfUtc(wallAt(after)));
    const bool untilNextOccurrence =
        schedule.repetitionInterval > seconds{0} && schedule.repetitionDuration <= seconds{0};
    // A one-time schedule is searched from its start date; the others from lookBackDays before the
    // date of `after`, but never before the start.
    sys_days day = schedule.kind == ScheduleKind::Once
                       ? startDay
                       : std::max(startDay, afterDay - days{lookBackDays(schedule)});
    std::optional<TimePoint> best;
    // The day budget adds the look-back, so a full searchDays span still lies ahead of `after`.
    for (int step = 0; step < searchDays + lookBackDays(schedule); ++step, day += days{1}) {
        if (!matchesDay(schedule, day, startDay)) {
            continue;
        }
        const TimePoint base = momentOf(fromIfUtc(day + timeOfDay));
        // Days are visited in order, so once an occurrence reaches the end, no later one can
        // qualify.
        if (schedule.end && base >= *schedule.end) {
            break;
        }
        // The first future occurrence ends the search, but a repetition of an earlier occurrence
        // may be earlier still, hence the minimum.
        if (base > after) {
            best = best ? std::min(*best, base) : base;
            break;
        }
        if (untilNextOccurrence) {
            best.reset();  // a later occurrence ends the repetition of the earlier one
        }
        // For a past occurrence, only its repetitions can fall after `after`.
        if (auto candidate = repetitionAfter(schedule, base, after)) {
            best = best ? std::min(*best, *candidate) : *candidate;
        }
        // A one-time schedule has only its start date to try.
        if (schedule.kind == ScheduleKind::Once) {
            break;
        }
    }
    // An indefinite repetition stops where the next occurrence starts.
    if (best && schedule.end && *best >= *schedule.end) {
        return std::nullopt;
    }
    return best;
}

std::vector<TimePoint> runTimesBetween(const CalendarSchedule& schedule, TimePoint begin,
                                       TimePoint end, std::size_t maxCount, const TimeZone& zone) {
    std::vector<TimePoint> runs;
    // nextRunTime looks strictly after its argument, so starting one second early lets a run
    // exactly at `begin` count; a run exactly at `end` is also kept.
    TimePoint after = begin - seconds{1};
    while (runs.size() < maxCount) {
        auto next = nextRunTime(schedule, after, zone);
        if (!next || *next > end) {
            break;
        }
        runs.push_back(*next);
        // Each run becomes the new lower bound, so no instant is returned twice for one schedule.
        after = *next;
    }
    return runs;
}

std::optional<TimePoint> nextRunTime(const TaskDefinition& definition, TimePoint after,
                                     const TimeZone& zone) {
    if (!definition.settings.enabled) {
        return std::nullopt;
    }
    std::optional<TimePoint> best;
    for (const auto& trigger : definition.triggers.all()) {
        auto schedule = scheduleOf(trigger, zone);
        // Triggers without a calendar schedule add nothing, and with none at all the result is
        // nullopt.
        if (!schedule) {
            continue;
        }
        if (auto next = nextRunTime(*schedule, after, zone)) {
            best = best ? std::min(*best, *next) : *next;
        }
    }
    return best;
}

std::vector<SystemTime> mergedRunTimes(const std::vector<CalendarSchedule>& schedules,
                                       TimePoint begin, TimePoint end, std::size_t maxCount,
                                       const TimeZone& zone) {
    std::vector<TimePoint> all;
    for (const CalendarSchedule& schedule : schedules) {
        // Each schedule is capped at maxCount on its own; that is enough, because the merged list
        // is cut to maxCount as well.
        auto runs = runTimesBetween(schedule, begin, end, maxCount, zone);
        all.insert(all.end(), runs.begin(), runs.end());
    }
    std::sort(all.begin(), all.end());
    // Two schedules firing at the same instant produce one run time.
    all.erase(std::unique(all.begin(), all.end()), all.end());
    if (all.size() > maxCount) {
        all.resize(maxCount);
    }
    std::vector<SystemTime> result;
    for (TimePoint point : all) {
        // Instants are returned as wall-clock times in the given zone.
        result.push_back(toSystemTime(zone.toLocal(point)));
    }
    return result;
}

}  // namespace zantrel::taskservice
