/*
 * Checks the calendar code. runTimesBetween lists a schedule's runs within a window, and
 * nextRunTime gives the first run strictly after a moment, for a schedule or a whole definition.
 * scheduleOf turns a Trigger with a zone, or a TaskTrigger record, into an optional schedule.
 * Every expectation goes through a named TimeZone. Results are rendered by describe as local
 * wall-clock time plus whole-hour offset, so daylight-saving shifts show up in the expected
 * strings.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "PlatformError.h"
#include "RunTimes.h"
#include "TaskDefinition.h"
#include "TaskTrigger.h"
#include "TimeZone.h"
#include "Trigger.h"

namespace zantrel::taskservice {
namespace {

using namespace std::chrono_literals;

// Seconds are always 0; hour and minute default to midnight.
LocalDateTime at(int year, int month, int day, int hour = 0, int minute = 0) {
    return {year, month, day, hour, minute, 0};
}

// "2026-03-29 03:00 +02": wall-clock time and offset in the zone.
std::string describe(TimePoint point, const TimeZone& zone) {
    LocalDateTime local = zone.toLocal(point);
    // Offset in seconds. Division by 3600 keeps whole hours, with the sign printed separately:
    // -18000 becomes "-05".
    long offset = zone.offsetAt(point);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d %c%02ld", local.year, local.month,
                  local.day, local.hour, local.minute, offset < 0 ? '-' : '+',
                  (offset < 0 ? -offset : offset) / 3600);
    return text;
}

// The optional adjust callback sets fields beyond kind and start. An empty std::function skips it.
CalendarSchedule calendar(ScheduleKind kind, LocalDateTime start,
                          const std::function<void(CalendarSchedule&)>& adjust = {}) {
    CalendarSchedule schedule;
    schedule.kind = kind;
    schedule.start = start;
    if (adjust) {
        adjust(schedule);
    }
    return schedule;
}

struct RunCase {
    const char* name;
    const char* zone;
    CalendarSchedule schedule;
    LocalDateTime begin;
    LocalDateTime end;
    std::vector<std::string> expected;
};

TEST(RunTimesTest, TableOfCalendars) {
    // Each case lists the runs from begin to end, both local times resolved in the case's zone.
    const RunCase cases[] = {
        {"daily every 3 days",
         "Europe/Berlin",
         calendar(ScheduleKind::Daily, at(2026, 1, 1, 9), [](auto& s) { s.daysInterval = 3; }),
         at(2026, 1, 1),
         at(2026, 1, 12),
         {"2026-01-01 09:00 +01", "2026-01-04 09:00 +01", "2026-01-07 09:00 +01",
          "2026-01-10 09:00 +01"}},
        {"weekly every 2 weeks on Monday and Friday",
         "Europe/Berlin",
         calendar(ScheduleKind::Weekly, at(2026, 3, 2, 18, 30),
                  [](auto& s) {
                      // 0x22 is Monday and Friday. Every two weeks from Monday 2 March gives the
                      // weeks of 2, 16 and 30 March. The 30 March run is at +02, after the Berlin
                      // change on the 29th.
                      s.weeksInterval = 2;
                      s.daysOfWeek = 0x22;
                  }),
         at(2026, 3, 1),
         at(2026, 3, 31, 23, 59),
         {"2026-03-02 18:30 +01", "2026-03-06 18:30 +01", "2026-03-16 18:30 +01",
          "2026-03-20 18:30 +01", "2026-03-30 18:30 +02"}},
        {"monthly on the last Friday",
         "America/New_York",
         calendar(ScheduleKind::MonthlyDayOfWeek, at(2026, 1, 1, 10),
                  [](auto& s) {
                      // 0x10 is the last week, 0x20 Friday and 0xFFF all months. New York moves to
                      // -04 on 8 March, so the runs from 27 March carry that offset.
                      s.weeksOfMonth = 0x10;
                      s.daysOfWeek = 0x20;
                      s.monthsOfYear = 0xFFF;
                  }),
         at(2026, 1, 1),
         at(2026, 4, 30),
         {"2026-01-30 10:00 -05", "2026-02-27 10:00 -05", "2026-03-27 10:00 -04",
          "2026-04-24 10:00 -04"}},
        {"monthly on the first and last Sunday",
         "Europe/Berlin",
         calendar(ScheduleKind::MonthlyDayOfWeek, at(2026, 1, 1, 10),
                  [](auto& s) {
                      // 0x11 combines the first (0x01) and the last (0x10) week, with 0x01 as
                      // Sunday.
                      s.weeksOfMonth = 0x11;
                      s.daysOfWeek = 0x01;
                      s.monthsOfYear = 0xFFF;
                  }),
         at(2026, 1, 1),
         at(2026, 3, 31),
         {"2026-01-04 10:00 +01", "2026-01-25 10:00 +01", "2026-02-01 10:00 +01",
          "2026-02-22 10:00 +01", "2026-03-01 10:00 +01", "2026-03-29 10:00 +02"}},
        {"every 15 minutes for 1 hour",
         "Europe/Berlin",
         calendar(ScheduleKind::Daily, at(2026, 1, 1, 9),
                  [](auto& s) {
                      // Runs every 15 minutes for one hour: 09:00 to 09:45, with 10:00 itself left
                      // out. On 2 January the window ends at 09:20, leaving 09:00 and 09:15.
                      s.repetitionInterval = 15min;
                      s.repetitionDuration = 1h;
                  }),
         at(2026, 1, 1, 8),
         at(2026, 1, 2, 9, 20),
         {"2026-01-01 09:00 +01", "2026-01-01 09:15 +01", "2026-01-01 09:30 +01",
          "2026-01-01 09:45 +01", "2026-01-02 09:00 +01", "2026-01-02 09:15 +01"}},
        {"end boundary reached",
         "Europe/Berlin",
         calendar(ScheduleKind::Daily, at(2026, 1, 1, 9),
                  [](auto& s) { s.endLocal = at(2026, 1, 3, 9); }),
         at(2026, 1, 1),
         at(2026, 2, 1),
         {"2026-01-01 09:00 +01", "2026-01-02 09:00 +01"}},
        {"Berlin spring forward: 02:30 does not exist",
         "Europe/Berlin",
         calendar(ScheduleKind::Daily, at(2026, 3, 28, 2, 30)),
         at(2026, 3, 28),
         at(2026, 3, 30, 23),
         {"2026-03-28 02:30 +01", "2026-03-29 03:00 +02", "2026-03-30 02:30 +02"}},
        {"Berlin fall back: 02:30 happens twice, runs once",
         "Europe/Berlin",
         calendar(ScheduleKind::Daily, at(2026, 10, 24, 2, 30)),
         at(2026, 10, 24),
         at(2026, 10, 26, 23),
         {"2026-10-24 02:30 +02", "2026-10-25 02:30 +02", "2026-10-26 02:30 +01"}},
        {"New York spring forward",
         "America/New_York",
         calendar(ScheduleKind::Daily, at(2026, 3, 7, 2, 15)),
         at(2026, 3, 7),
         at(2026, 3, 9, 23),
         {"2026-03-07 02:15 -05", "2026-03-08 03:00 -04", "2026-03-09 02:15 -04"}},
        {"New York fall back",
         "America/New_York",
         calendar(ScheduleKind::Daily, at(2026, 10, 31, 1, 30)),
         at(2026, 10, 31),
         at(2026, 11, 2, 23),
         {"2026-10-31 01:30 -04", "2026-11-01 01:30 -04", "2026-11-02 01:30 -05"}},
        {"29 February only in leap years",
         "Europe/Berlin",
         calendar(ScheduleKind::MonthlyDate, at(2024, 1, 1, 12),
                  [](auto& s) {
                      // Bit 28 is day 29 and 0x2 is February. Between 2024 and 2029 only 2024 and
                      // 2028 have that day.
                      s.daysOfMonth = 1u << 28;
                      s.monthsOfYear = 0x2;
                  }),
         at(2024, 1, 1),
         at(2029, 12, 31),
         {"2024-02-29 12:00 +01", "2028-02-29 12:00 +01"}},
        {"once on 29 February",
         "Europe/Berlin",
         calendar(ScheduleKind::Once, at(2028, 2, 29, 7)),
         at(2020, 1, 1),
         at(2030, 1, 1),
         {"2028-02-29 07:00 +01"}},
        {"daily from 28 February across a leap day",
         "Europe/Berlin",
         calendar(ScheduleKind::Daily, at(2028, 2, 28, 7)),
         at(2028, 2, 28),
         at(2028, 3, 1, 12),
         {"2028-02-28 07:00 +01", "2028-02-29 07:00 +01", "2028-03-01 07:00 +01"}},
        {"last Saturday of January 2026 is its last day only",
         "Europe/Berlin",
         calendar(ScheduleKind::MonthlyDayOfWeek, at(2026, 1, 1, 8),
                  [](auto& s) {
                      // 0x40 is Saturday and 0x1 January. The last Saturday of January 2026 falls
                      // on the 31st.
                      s.weeksOfMonth = 0x10;
                      s.daysOfWeek = 0x40;
                      s.monthsOfYear = 0x1;
                  }),
         at(2026, 1, 1),
         at(2026, 2, 1),
         {"2026-01-31 08:00 +01"}},
        {"disabled trigger",
         "Europe/Berlin",
         calendar(ScheduleKind::Daily, at(2026, 1, 1, 9), [](auto& s) { s.enabled = false; }),
         at(2026, 1, 1),
         at(2026, 2, 1),
         {}},
        {"indefinite repetition stops at the next occurrence",
         "Europe/Berlin",
         calendar(ScheduleKind::Daily, at(2026, 1, 1, 9),
                  [](auto& s) { s.repetitionInterval = 7h; }),
         at(2026, 1, 1, 12),
         at(2026, 1, 2, 17),
         {"2026-01-01 16:00 +01", "2026-01-01 23:00 +01", "2026-01-02 06:00 +01",
          "2026-01-02 09:00 +01", "2026-01-02 16:00 +01"}},
    };
    // Each case resolves its window in its own zone and compares the described runs.
    for (const auto& c : cases) {
        TimeZone zone = TimeZone::named(c.zone);
        std::vector<std::string> actual;
        for (auto point :
             runTimesBetween(c.schedule, zone.resolve(c.begin), zone.resolve(c.end), 100, zone)) {
            actual.push_back(describe(point, zone));
        }
        EXPECT_EQ(actual, c.expected) << c.name;
    }
}

// 1 and 15 in twelve months plus seven 31sts gives 31 runs.
TEST(RunTimesTest, MonthlyDays1And15And31OverAYear) {
    TimeZone zone = TimeZone::named("Europe/Berlin");
    auto schedule = calendar(ScheduleKind::MonthlyDate, at(2026, 1, 1, 6), [](auto& s) {
        s.daysOfMonth = 0x40004001;
        s.monthsOfYear = 0xFFF;
    });
    auto runs = runTimesBetween(schedule, zone.resolve(at(2026, 1, 1)),
                                zone.resolve(at(2026, 12, 31, 23)), 100, zone);
    // 1 and 15 in every month, 31 only in the seven months that have it.
    ASSERT_EQ(runs.size(), 31u);
    int thirtyFirsts = 0;
    for (auto run : runs) {
        LocalDateTime local = zone.toLocal(run);
        EXPECT_TRUE(local.day == 1 || local.day == 15 || local.day == 31) << describe(run, zone);
        EXPECT_EQ(local.hour, 6);
        thirtyFirsts += local.day == 31;
    }
    EXPECT_EQ(thirtyFirsts, 7);
}

// A boundary with "Z" or an offset keeps that offset whatever the zone's daylight-saving
// time does; one without keeps the zone's wall-clock time. Both changes of both zones.
TEST(RunTimesTest, BoundariesWithAnOffsetKeepItAcrossDaylightSavingChanges) {
    struct Case {
        const char* zone;
        const char* start;
        const char* weekly;  // weekday of a weekly trigger, "" for daily
        LocalDateTime from;
        std::vector<std::string> expected;  // the first four runs
    };
    // Berlin at 12:00Z gives 13:00 at +01 and 14:00 at +02. A fixed +01:00 at 13:00 reads 14:00 at
    // +02 until the October change. An offset-free 13:00 stays 13:00. New York at -05:00 09:00
    // moves to 10:00 at -04, and 14:00Z reads 10:00 at -04, then 09:00 at -05.
    const Case cases[] = {
        {"Europe/Berlin",
         "2026-03-27T12:00:00Z",
         "",
         at(2026, 3, 27),
         {"2026-03-27 13:00 +01", "2026-03-28 13:00 +01", "2026-03-29 14:00 +02",
          "2026-03-30 14:00 +02"}},
        {"Europe/Berlin",
         "2026-03-27T13:00:00+01:00",
         "",
         at(2026, 10, 24),
         {"2026-10-24 14:00 +02", "2026-10-25 13:00 +01", "2026-10-26 13:00 +01",
          "2026-10-27 13:00 +01"}},
        {"Europe/Berlin",
         "2026-03-27T13:00:00",
         "",
         at(2026, 3, 28),
         {"2026-03-28 13:00 +01", "2026-03-29 13:00 +02", "2026-03-30 13:00 +02",
          "2026-03-31 13:00 +02"}},
        {"America/New_York",
         "2026-03-06T09:00:00-05:00",
         "",
         at(2026, 3, 6),
         {"2026-03-06 09:00 -05", "2026-03-07 09:00 -05", "2026-03-08 10:00 -04",
          "2026-03-09 10:00 -04"}},
        {"America/New_York",
         "2026-03-06T14:00:00Z",
         "",
         at(2026, 10, 31),
         {"2026-10-31 10:00 -04", "2026-11-01 09:00 -05", "2026-11-02 09:00 -05",
          "2026-11-03 09:00 -05"}},
        {"America/New_York",
         "2026-03-06T09:00:00",
         "",
         at(2026, 10, 31),
         {"2026-10-31 09:00 -04", "2026-11-01 09:00 -05", "2026-11-02 09:00 -05",
          "2026-11-03 09:00 -05"}},
        // The weekday is the offset's: Friday 23:30 UTC is Saturday in Berlin.
        {"Europe/Berlin",
         "2026-03-20T23:30:00Z",
         "Friday",
         at(2026, 3, 20),
         {"2026-03-21 00:30 +01", "2026-03-28 00:30 +01", "2026-04-04 01:30 +02",
          "2026-04-11 01:30 +02"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.start);
        TimeZone zone = TimeZone::named(c.zone);
        TaskDefinition definition;
        Trigger& trigger =
            definition.triggers.create(*c.weekly ? TriggerType::Weekly : TriggerType::Daily);
        trigger.startBoundary = c.start;
        // Set for every case. The daily cases still run on each day.
        trigger.daysOfWeek = 0x20;  // Friday
        auto schedule = scheduleOf(trigger, zone);
        ASSERT_TRUE(schedule.has_value());
        std::vector<std::string> actual;
        // nextRunTime is strictly after its argument. Starting one second early keeps a run
        // exactly at from in the list.
        TimePoint after = zone.resolve(c.from) - 1s;
        for (int run = 0; run < 4; ++run) {
            auto next = nextRunTime(*schedule, after, zone);
            ASSERT_TRUE(next.has_value());
            actual.push_back(describe(*next, zone));
            // Each run found becomes the moment the next search starts after.
            after = *next;
        }
        EXPECT_EQ(actual, c.expected);
        // For a definition with a single trigger, nextRunTime must give the same answer as for
        // that trigger's schedule.
        EXPECT_EQ(nextRunTime(definition, zone.resolve(c.from) - 1s, zone),
                  nextRunTime(*schedule, zone.resolve(c.from) - 1s, zone));
    }
}

TEST(RunTimesTest, NextRunIsStrictlyAfterTheGivenMoment) {
    TimeZone zone = TimeZone::named("Europe/Berlin");
    auto schedule = calendar(ScheduleKind::Daily, at(2026, 1, 1, 9));
    TimePoint nine = zone.resolve(at(2026, 1, 5, 9));
    // The run at exactly nine counts only when asking from before nine. Asked at nine, the answer
    // is the next day. A once schedule already past has no next run.
    EXPECT_EQ(nextRunTime(schedule, nine - 1s, zone), nine);
    EXPECT_EQ(nextRunTime(schedule, nine, zone), zone.resolve(at(2026, 1, 6, 9)));
    EXPECT_EQ(nextRunTime(calendar(ScheduleKind::Once, at(2026, 1, 1, 9)), nine, zone),
              std::nullopt);
}

TEST(RunTimesTest, TriggersWithoutCalendarHaveNoRunTime) {
    TimeZone zone = TimeZone::named("Europe/Berlin");
    // These trigger kinds have no calendar, so scheduleOf gives an empty result even with a start
    // boundary. The idle TaskTrigger record below is treated the same way.
    for (TriggerType type :
         {TriggerType::Boot, TriggerType::Logon, TriggerType::Idle, TriggerType::SessionStateChange,
          TriggerType::Event, TriggerType::Registration}) {
        Trigger trigger;
        trigger.type = type;
        trigger.startBoundary = "2026-01-01T09:00:00";
        EXPECT_FALSE(scheduleOf(trigger, zone)) << static_cast<int>(type);
    }
    TaskTrigger idle;
    idle.TriggerType = TASK_EVENT_TRIGGER_ON_IDLE;
    EXPECT_FALSE(scheduleOf(idle));
}

TEST(RunTimesTest, DefinitionTakesItsEarliestEnabledTriggerAndNoneWhenDisabled) {
    TimeZone zone = TimeZone::named("America/New_York");
    TaskDefinition definition;
    Trigger& weekly = definition.triggers.create(TriggerType::Weekly);
    weekly.startBoundary = "2026-03-02T18:30:00";
    weekly.daysOfWeek = 0x02;
    Trigger& utcOnce = definition.triggers.create(TriggerType::Time);
    utcOnce.startBoundary = "2026-03-03T12:00:00Z";  // 07:00 in New York
    definition.triggers.create(TriggerType::Boot);
    // After 20:00 on Monday 2 March, the weekly trigger (0x02, Monday) next runs on 9 March at
    // 18:30. The UTC once trigger at 07:00 on 3 March is earlier. The boot trigger adds no run
    // time.
    TimePoint after = zone.resolve(at(2026, 3, 2, 20));
    EXPECT_EQ(nextRunTime(definition, after, zone), zone.resolve(at(2026, 3, 3, 7)));
    // item(2) is the second trigger created, the once trigger. Without it, the weekly run on 9
    // March is next.
    definition.triggers.item(2).enabled = false;
    EXPECT_EQ(nextRunTime(definition, after, zone), zone.resolve(at(2026, 3, 9, 18, 30)));
    // A disabled task has no next run even with enabled triggers.
    definition.settings.enabled = false;
    EXPECT_FALSE(nextRunTime(definition, after, zone));

    Trigger bad;
    bad.type = TriggerType::Daily;
    bad.startBoundary = "someday";
    // An unreadable start boundary makes scheduleOf throw rather than return an empty result.
    EXPECT_THROW(scheduleOf(bad, zone), platform::PlatformError);
}

TEST(RunTimesTest, JobTriggerRecordsGiveTheSameCalendars) {
    TimeZone zone = TimeZone::named("Europe/Berlin");
    TaskTrigger record;
    record.TriggerType = TASK_TIME_TRIGGER_MONTHLYDOW;
    record.wBeginYear = 2026;
    record.wBeginMonth = 1;
    record.wBeginDay = 1;
    record.wStartHour = 10;
    // Last week, Friday (0x20), all months (0xFFF), in the record's field order. The end date of
    // 27 March is itself a last Friday, and its run is included.
    record.Type.MonthlyDOW = {TASK_LAST_WEEK, 0x20, 0xFFF};
    record.rgFlags = TASK_TRIGGER_FLAG_HAS_END_DATE;
    record.wEndYear = 2026;
    record.wEndMonth = 3;
    record.wEndDay = 27;  // the end date is the last day it runs on
    auto schedule = scheduleOf(record);
    ASSERT_TRUE(schedule);
    std::vector<std::string> actual;
    for (auto run : runTimesBetween(*schedule, zone.resolve(at(2026, 1, 1)),
                                    zone.resolve(at(2026, 12, 31)), 100, zone)) {
        actual.push_back(describe(run, zone));
    }
    EXPECT_EQ(actual, (std::vector<std::string>{"2026-01-30 10:00 +01", "2026-02-27 10:00 +01",
                                                "2026-03-27 10:00 +01"}));

    // Replacing the flags drops the end date and marks the trigger disabled. A schedule is still
    // produced, but it has no next run.
    record.rgFlags = TASK_TRIGGER_FLAG_DISABLED;
    EXPECT_FALSE(nextRunTime(*scheduleOf(record), zone.resolve(at(2026, 1, 1)), zone));
    // Month 0 is not a valid start date, so no schedule comes back at all.
    record.wBeginMonth = 0;  // no valid start: never fires
    EXPECT_FALSE(scheduleOf(record));
}

}  // namespace
}  // namespace zantrel::taskservice
