/*
 * Tests of TTriggers and TTrigger, the trigger list of a task item, under both generations. A
 * trigger is edited through its record (Record, SetBeginDate, SetStartTime and the like). It
 * reaches the stored task only after UpdateTriggers writes the records out and the item is saved,
 * and InitTriggers reads them back. Under 2.0, repetition and Interval act on the live definition
 * trigger at once, and AsString composes its text from that trigger. Under 1.0 the text comes from
 * the work item's own trigger. date() builds a TDateTime from calendar parts.
 */
#include <gtest/gtest.h>

#include "ConvertError.h"
#include "DateTimeHelpers.h"
#include "PlatformError.h"
#include "SchedulerErrors.h"
#include "SchedulerFixture.h"
#include "TTrigger.h"
#include "TTriggers.h"
#include "TaskDefinition.h"
#include "WorkItem.h"
#include "WorkItemTrigger.h"

namespace zantrel::scheduler::testing {
namespace {

using VistaType = taskservice::TriggerType;

// Returns 0 for parts that do not form a valid date, after EXPECT_TRUE has marked the case as
// failed.
TDateTime date(int year, int month, int day) {
    TDateTime value = 0;
    EXPECT_TRUE(TryEncodeDate(year, month, day, value));
    return value;
}

// BothGenerations is instantiated once, in TTaskSchedulerTest.cpp: an instantiation runs
// every test of the suite, whichever file defines it.

TEST_P(BothGenerations, RecordPropertiesRoundTripThroughTheStore) {
    // The trigger is saved, then read back through Refresh and Activate on the listed item, so the
    // values come from the store. The begin date loses its time part, and the start time loses its
    // seconds: 9/24 + 7/1440 + 59/86400 is 09:07:59 and reads back as 09:07. Under 2.0 both parts
    // meet in startBoundary, and the end date becomes an endBoundary at midnight.
    TTaskScheduler& scheduler = open();
    TTaskItem& item = scheduler.CreateNewItem("Backup");
    item.SetApplicationName("/bin/true");
    TTrigger* trigger = item.Triggers().Add(TTriggerType::ttWeekly);
    ASSERT_NE(trigger, nullptr);
    trigger->SetBeginDate(date(2011, 3, 3) + 0.75);  // the time part is dropped
    trigger->SetStartTime(9.0 / 24 + 7.0 / 1440 + 59.0 / 86400);
    trigger->SetEndDate(date(2012, 1, 31));
    trigger->SetHasEndDate(true);
    // Record() hands out the raw record by reference, so these writes change the trigger itself,
    // and UpdateTriggers carries them to the store.
    trigger->Record().Type.Weekly.WeeksInterval = 2;
    trigger->Record().Type.Weekly.rgfDaysOfTheWeek = 0x22;
    item.Triggers().UpdateTriggers();
    item.Save();

    scheduler.Refresh();
    TTaskItem& listed = scheduler.Items(0);
    listed.Activate();
    ASSERT_EQ(listed.Triggers().Count(), 1);
    TTrigger& read = listed.Triggers().Items(0);
    EXPECT_EQ(read.TriggerType(), TTriggerType::ttWeekly);
    EXPECT_DOUBLE_EQ(read.BeginDate(), date(2011, 3, 3));
    EXPECT_DOUBLE_EQ(read.StartTime(), 9.0 / 24 + 7.0 / 1440);
    EXPECT_EQ(read.Details().Weekly.WeeksInterval, 2);
    EXPECT_EQ(read.Details().Weekly.rgfDaysOfTheWeek, 0x22);
    if (vista()) {
        EXPECT_EQ(read.GetVistaTrigger()->startBoundary, "2011-03-03T09:07:00");
        EXPECT_EQ(read.GetVistaTrigger()->endBoundary, "2012-01-31T00:00:00");
    } else {
        EXPECT_TRUE(read.HasEndDate());
        EXPECT_DOUBLE_EQ(read.EndDate(), date(2012, 1, 31));
    }
}

// A new ttOnce record has month zero, so BeginDate reads 0 instead of throwing. An hour of 24
// likewise makes StartTime read 0. SetStartTime truncates rather than rounds: 14:05:59 becomes
// hour 14, minute 5.
TEST_P(BothGenerations, InvalidRecordWordsReadAsZero) {
    TTaskScheduler& scheduler = open();
    TTaskItem& item = scheduler.CreateNewItem("Backup");
    TTrigger* trigger = item.Triggers().Add(TTriggerType::ttOnce);
    EXPECT_EQ(trigger->BeginDate(), 0) << "month 0";
    trigger->Record().wStartHour = 24;
    EXPECT_EQ(trigger->StartTime(), 0);
    trigger->SetStartTime(14.0 / 24 + 5.0 / 1440 + 59.0 / 86400);
    EXPECT_EQ(trigger->Record().wStartHour, 14);
    EXPECT_EQ(trigger->Record().wStartMinute, 5);
}

// GetTriggerStrings replaces the vector's contents. With no triggers it holds one bracketed
// placeholder, and TriggerString gives the same text without brackets. Bad indexes raise
// ETriggerError naming the index. With several triggers, TriggerString becomes a summary instead
// of one trigger's text.
TEST_P(BothGenerations, IndexErrorsAndStrings) {
    TTaskScheduler& scheduler = open();
    TTaskItem& item = scheduler.CreateNewItem("Backup");
    TTriggers& triggers = item.Triggers();
    std::vector<std::string> lines{"old"};
    triggers.GetTriggerStrings(lines);
    EXPECT_EQ(lines, std::vector<std::string>{"<Task not scheduled>"});
    EXPECT_EQ(item.TriggerString(), "Task not scheduled");
    try {
        triggers.Delete(-1);
        FAIL() << "deleted index -1";
    } catch (const ETriggerError& error) {
        EXPECT_STREQ(error.what(), "Trigger index out of bounds (-1)");
    }
    EXPECT_THROW(triggers.Items(0), ETriggerError);

    for (int i = 0; i < 3; ++i) {
        TTrigger* trigger = triggers.Add(TTriggerType::ttDaily);
        trigger->SetBeginDate(date(2026, 3, 3));
        trigger->SetStartTime((9.0 + i) / 24);
    }
    triggers.UpdateTriggers();
    triggers.GetTriggerStrings(lines);
    ASSERT_EQ(lines.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Each line is its one-based number, a dot and a space, then that trigger's AsString. The
        // three-character prefix holds because the numbers here stay below 10.
        EXPECT_EQ(lines[i].substr(0, 3), std::to_string(i + 1) + ". ");
        EXPECT_EQ(lines[i].substr(3), triggers.Items(i).AsString());
    }
    EXPECT_EQ(item.TriggerString(), "Multiple schedule times");
    triggers.Clear();
    EXPECT_EQ(triggers.Count(), 0);
    triggers.InitTriggers();
    EXPECT_EQ(triggers.Count(), 0) << "the scheduler object has none left either";
}

// Under 1.0, Delete(0) removes the first trigger from the work item itself, so InitTriggers
// re-reading the work item finds only the 9 o'clock trigger. Its AsString equals the text of the
// work item's own trigger, and with a single trigger TriggerString is that same text.
TEST_F(SchedulerTest, Generation1DeleteRemovesOneTriggerAndTextComesFromTheScheduler) {
    TTaskScheduler& scheduler = open(Generation::One);
    TTaskItem& item = scheduler.CreateNewItem("Backup");
    TTriggers& triggers = item.Triggers();
    for (int hour : {8, 9}) {
        TTrigger* trigger = triggers.Add(TTriggerType::ttDaily);
        trigger->SetBeginDate(date(2026, 3, 3));
        trigger->SetStartTime(hour / 24.0);
    }
    triggers.UpdateTriggers();
    triggers.Delete(0);
    EXPECT_EQ(triggers.Count(), 1);
    triggers.InitTriggers();
    ASSERT_EQ(triggers.Count(), 1);
    EXPECT_EQ(triggers.Items(0).Record().wStartHour, 9);
    EXPECT_EQ(triggers.Items(0).AsString(), item.GetInterface()->getTrigger(0)->getTriggerString());
    EXPECT_EQ(item.TriggerString(), triggers.Items(0).AsString());
    // Disabling goes into the record.
    triggers.Items(0).SetEnabled(false);
    EXPECT_FALSE(triggers.Items(0).Enabled());
    // Enabled reads the same rgFlags word that SetEnabled changed, so the two agree without
    // UpdateTriggers.
    EXPECT_EQ(triggers.Items(0).Record().rgFlags & 0x4, 0x4u);
}

// Under 2.0, Add creates a definition trigger of the matching kind at once, or returns nullptr for
// ttUnknown without adding anything. Record values reach the definition only through
// UpdateTriggers. Definition triggers are numbered from 1, so item(1) is the daily trigger,
// item(2) the lock trigger and item(4) the monthly-by-weekday one.
TEST_F(SchedulerTest, Generation2WritesTheRecordIntoTheDefinition) {
    TTaskScheduler& scheduler = open(Generation::Two);
    TTaskItem& item = scheduler.CreateNewItem("Backup");
    item.SetApplicationName("/bin/true");
    TTriggers& triggers = item.Triggers();
    EXPECT_EQ(triggers.Add(TTriggerType::ttUnknown), nullptr);
    EXPECT_EQ(item.TaskDefinition()->triggers.count(), 0);

    TTrigger* daily = triggers.Add(TTriggerType::ttDaily);
    daily->SetBeginDate(date(2011, 3, 3));
    daily->SetStartTime(9.0 / 24 + 7.0 / 1440);
    TTrigger* lock = triggers.Add(TTriggerType::ttOnLock);
    lock->SetUserName("alice");
    TTrigger* logon = triggers.Add(TTriggerType::ttAtLogon);
    TTrigger* monthly = triggers.Add(TTriggerType::ttMonthlyDow);
    // UpdateTriggers copies these three record fields to weeksOfMonth, daysOfWeek and
    // monthsOfYear, as the checks below show.
    monthly->Record().Type.MonthlyDOW = {0x11, 0x02, 0x41};
    for (TTrigger* trigger : {lock, logon, monthly}) {
        trigger->SetBeginDate(date(2011, 3, 3));  // the store refuses a zero start boundary
    }
    EXPECT_EQ(item.TaskDefinition()->triggers.item(2).type, VistaType::SessionStateChange);
    EXPECT_EQ(item.TaskDefinition()->triggers.item(2).stateChange,
              taskservice::SessionStateChange::None)
        << "the change is written by UpdateTriggers";
    triggers.UpdateTriggers();

    const taskservice::TaskDefinition& definition = *item.TaskDefinition();
    EXPECT_EQ(definition.triggers.item(1).daysInterval, 1) << "interval 0 is written as 1";
    EXPECT_EQ(definition.triggers.item(1).startBoundary, "2011-03-03T09:07:00");
    EXPECT_EQ(definition.triggers.item(1).endBoundary, "") << "no end date";
    // The lock trigger's state change is stored as 7, the value the AsString case below pairs with
    // At session lock.
    EXPECT_EQ(static_cast<int>(definition.triggers.item(2).stateChange), 7);
    EXPECT_EQ(definition.triggers.item(2).userId, "alice");
    EXPECT_EQ(definition.triggers.item(3).userId, "") << "no user name: any user";
    EXPECT_EQ(definition.triggers.item(4).weeksOfMonth, 0x11);
    EXPECT_EQ(definition.triggers.item(4).daysOfWeek, 0x02);
    EXPECT_EQ(definition.triggers.item(4).monthsOfYear, 0x41);
    EXPECT_TRUE(definition.settings.startWhenAvailable);

    // Read back, a session trigger is ttUnknown and UpdateTriggers leaves it alone.
    item.Save();
    triggers.InitTriggers();
    EXPECT_EQ(triggers.Items(1).TriggerType(), TTriggerType::ttUnknown);
    triggers.Items(1).SetUserName("bob");
    triggers.UpdateTriggers();
    EXPECT_EQ(definition.triggers.item(2).userId, "alice");
    EXPECT_THROW(triggers.Delete(0), platform::PlatformError);
}

// Enabling a task re-reads and writes back its triggers; triggers without a calendar get
// no begin date from the store, and must keep the start boundary they have.
TEST_F(SchedulerTest, Generation2TriggersWithoutACalendarSurviveBeingWrittenBack) {
    // Three triggers without a calendar are saved with a start boundary. The listed copy is then
    // disabled through SetVistaFlag, its triggers are written back by UpdateTriggers, and it is
    // saved. Each stored trigger, numbered from 1, must still hold its first start boundary.
    TTaskScheduler& scheduler = open(Generation::Two);
    TTaskItem& item = scheduler.CreateNewItem("Backup");
    item.SetApplicationName("/bin/true");
    for (TTriggerType type :
         {TTriggerType::ttAtLogon, TTriggerType::ttAtStartup, TTriggerType::ttOnIdle}) {
        TTrigger* trigger = item.Triggers().Add(type);
        trigger->SetBeginDate(date(2011, 3, 3));
        trigger->SetStartTime(9.0 / 24 + 7.0 / 1440);
    }
    item.Triggers().UpdateTriggers();
    item.Save();

    scheduler.Refresh();
    TTaskItem& listed = scheduler.Items(0);
    listed.Activate();
    listed.SetVistaFlag(TTaskVistaFlag::tfvEnabled, false);
    listed.Triggers().UpdateTriggers();
    listed.Save();

    scheduler.Refresh();
    const taskservice::TaskDefinition& stored = *scheduler.Items(0).TaskDefinition();
    ASSERT_EQ(stored.triggers.count(), 3);
    for (int index = 1; index <= 3; ++index) {
        EXPECT_EQ(stored.triggers.item(index).startBoundary, "2011-03-03T09:07:00") << index;
    }
    EXPECT_FALSE(stored.settings.enabled);
}

// Duration and Interval are minutes, written straight into the live trigger's repetition as ISO
// 8601 durations: 90 becomes PT1H30M and 15 becomes PT15M. Interval reads from that live text, so
// PT2H gives 120. SetEnabled(false) on a 2.0 trigger turns off the whole task's enabled setting,
// while the trigger still reports Enabled.
TEST_F(SchedulerTest, Generation2RepetitionAndEnabledGoLive) {
    TTaskScheduler& scheduler = open(Generation::Two);
    TTaskItem& item = scheduler.CreateNewItem("Backup");
    TTrigger* trigger = item.Triggers().Add(TTriggerType::ttDaily);
    trigger->SetDuration(90);
    trigger->SetInterval(15);
    trigger->SetKillAtDurationEnd(true);
    const taskservice::Trigger& live = *trigger->GetVistaTrigger();
    EXPECT_EQ(live.repetition.duration, "PT1H30M");
    EXPECT_EQ(live.repetition.interval, "PT15M");
    EXPECT_TRUE(live.repetition.stopAtDurationEnd);
    trigger->GetVistaTrigger()->repetition.interval = "PT2H";
    EXPECT_EQ(trigger->Interval(), 120u) << "read from the trigger, not the record";

    trigger->SetEnabled(false);
    EXPECT_FALSE(item.TaskDefinition()->settings.enabled) << "the whole task";
    EXPECT_TRUE(trigger->Enabled());
}

// A start boundary with month 13 cannot be converted. The EConvertError escapes
// GetStartVistaDateTime, AsString and InitTriggers alike.
TEST_F(SchedulerTest, Generation2BadStartBoundaryRaisesTheConversionError) {
    TTaskScheduler& scheduler = open(Generation::Two);
    TTaskItem& item = scheduler.CreateNewItem("Backup");
    TTrigger* trigger = item.Triggers().Add(TTriggerType::ttOnce);
    trigger->GetVistaTrigger()->startBoundary = "2011-13-03T09:07:00";
    EXPECT_THROW(trigger->GetStartVistaDateTime(), EConvertError);
    EXPECT_THROW(trigger->AsString(), EConvertError);
    EXPECT_THROW(item.Triggers().InitTriggers(), EConvertError);
}

// Descriptions of generation-2.0 triggers, composed from the trigger itself.
TEST_F(SchedulerTest, Generation2AsStringForEveryType) {
    // Triggers are created in the definition through RequireDefinition, without records, so
    // InitTriggers and AsString see them exactly as stored. Each starts at 09:00 on the same day
    // unless changed. An unknown kind number prints as Trigger followed by that number, and an
    // empty start boundary reads as TDateTime zero, which the last expected line shows.
    TTaskScheduler& scheduler = open(Generation::Two);
    TTaskItem& item = scheduler.CreateNewItem("Backup");
    taskservice::TaskDefinition& definition = item.RequireDefinition();
    auto add = [&](VistaType type) -> taskservice::Trigger& {
        taskservice::Trigger& trigger = definition.triggers.create(type);
        trigger.startBoundary = "2011-03-03T09:00:00";
        return trigger;
    };
    add(VistaType::Time);
    add(VistaType::Daily).daysInterval = 1;
    add(VistaType::Daily).daysInterval = 3;
    taskservice::Trigger& weekly = add(VistaType::Weekly);
    weekly.daysOfWeek = 0x22;
    weekly.weeksInterval = 1;
    taskservice::Trigger& everyTwoWeeks = add(VistaType::Weekly);
    everyTwoWeeks.daysOfWeek = 0x01;
    everyTwoWeeks.weeksInterval = 2;
    taskservice::Trigger& monthly = add(VistaType::Monthly);
    monthly.daysOfMonth = 0x4001;
    monthly.monthsOfYear = 0x41;
    taskservice::Trigger& weekday = add(VistaType::MonthlyDow);
    weekday.weeksOfMonth = 0x11;
    weekday.daysOfWeek = 0x02;
    weekday.monthsOfYear = 0x800;
    add(VistaType::Idle);
    add(VistaType::Registration);
    add(VistaType::Boot);
    add(VistaType::Logon);
    // The expected list pairs 3, 4, 7 and 8 with connect, disconnect, lock and unlock, and 1 and 2
    // with unlock as well.
    for (auto change : {3, 4, 7, 8, 1, 2}) {
        add(VistaType::SessionStateChange).stateChange =
            static_cast<taskservice::SessionStateChange>(change);
    }
    add(VistaType::Event);
    add(VistaType::Time).type = static_cast<VistaType>(12);  // a kind of a later scheduler
    add(VistaType::Time).startBoundary = "";

    const std::vector<std::string> expected{
        "At 09:00:00 on 3/3/2011",
        "At 09:00:00 every day",
        "At 09:00:00 every 3 days",
        "At 09:00:00 every Monday, Friday of every week, starting 3/3/2011",
        "At 09:00:00 every Sunday of every 2 weeks, starting 3/3/2011",
        "At 09:00:00 on day 1, 15 of month 1, 7, starting 3/3/2011",
        "Runs at 09:00:00 on the First, Last Monday of month 12, starting 3/3/2011",
        "When computer is idle",
        "At task creation/modification",
        "On system startup",
        "At logon",
        "At connect to user session",
        "At disconnect from user session",
        "At session lock",
        "At session unlock",
        "At session unlock",
        "At session unlock",
        "At event",
        "Trigger 12",
        "At 00:00:00 on 12/30/1899",
    };
    item.Triggers().InitTriggers();
    ASSERT_EQ(item.Triggers().Count(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(item.Triggers().Items(static_cast<int>(i)).AsString(), expected[i]) << i;
    }
}

}  // namespace
}  // namespace zantrel::scheduler::testing
