/*
 * Checks the planning helpers. classifyClockChange sorts a gap between wall and steady progress
 * into five kinds, and nextRun and runsWithin take the earliest run over all of a task's calendar
 * schedules in a given zone.
 */
#include "RunPlanner.h"

#include <gtest/gtest.h>

#include "CalendarSchedule.h"
#include "ScheddTestSupport.h"
#include "TimeZone.h"

namespace zantrel::schedd {
namespace {

using namespace std::chrono_literals;

// The kind follows wall minus steady progress. A 3 s gap still counts as None. Wall 3 h 10 s
// against steady 10 s is exactly 3 h and still Forward, while one more second makes it
// LargeForward. Going back, a gap of 1 h 10 s is Back and 4 h 10 s is LargeBack.
TEST(RunPlannerTest, ClassifiesHowFarTheClockMoved) {
    struct Case {
        std::chrono::seconds wall;
        std::chrono::seconds steady;
        ClockChange expected;
    };
    for (const Case& item :
         {Case{3600s, 3600s, ClockChange::None},
          Case{3603s, 3600s, ClockChange::None},  // a late wake-up
          Case{7200s, 10s, ClockChange::Forward}, Case{3 * 3600s + 10s, 10s, ClockChange::Forward},
          Case{3 * 3600s + 11s, 10s, ClockChange::LargeForward},
          Case{-3600s, 10s, ClockChange::Back}, Case{-4 * 3600s, 10s, ClockChange::LargeBack}}) {
        EXPECT_EQ(classifyClockChange(item.wall, item.steady), item.expected)
            << item.wall.count() << " / " << item.steady.count();
    }
}

// With a daily run at 09:00 and a single run at 08:30 on the 2nd, asking from 08:00 gives the
// single run. Asked at exactly 08:30, nextRun returns 09:00, so a run at the given moment does not
// count. runsWithin holds for (08:59, 09:00] but not for (09:00, 09:01]: the window leaves out its
// start and keeps its end.
TEST(RunPlannerTest, EarliestRunOverTriggersAndNoneWhenDisabled) {
    auto zone = taskservice::TimeZone::named("UTC");
    ScheduledTask task;
    taskservice::CalendarSchedule nine;
    nine.kind = taskservice::ScheduleKind::Daily;
    nine.start = {2030, 1, 1, 9, 0, 0};
    taskservice::CalendarSchedule once = nine;
    once.kind = taskservice::ScheduleKind::Once;
    once.start = {2030, 1, 2, 8, 30, 0};
    task.schedules = {nine, once};
    EXPECT_EQ(nextRun(task, testing::utc(2030, 1, 2, 8, 0), zone), testing::utc(2030, 1, 2, 8, 30));
    EXPECT_EQ(nextRun(task, testing::utc(2030, 1, 2, 8, 30), zone), testing::utc(2030, 1, 2, 9, 0));
    EXPECT_TRUE(
        runsWithin(task, testing::utc(2030, 1, 2, 8, 59), testing::utc(2030, 1, 2, 9, 0), zone));
    EXPECT_FALSE(
        runsWithin(task, testing::utc(2030, 1, 2, 9, 0), testing::utc(2030, 1, 2, 9, 1), zone));
    // A disabled task has no next run, whatever its schedules say.
    task.enabled = false;
    EXPECT_EQ(nextRun(task, testing::utc(2030, 1, 2, 8, 0), zone), std::nullopt);
}

}  // namespace
}  // namespace zantrel::schedd
