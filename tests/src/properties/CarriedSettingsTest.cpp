/*
 * Tests two property-page helpers against tasks saved through a scheduler fixture.
 * CarriedSettings::read takes settings from a stored task, and write puts them back over whatever
 * the task holds at that moment. The tests change every such field first, so each check proves
 * that the write restored it. TriggerPanelValues::read fills the trigger panel from a stored
 * trigger, and store writes the panel back, with UpdateTriggers called before the trigger's start
 * boundary is checked. Each task is saved, the scheduler is refreshed and the task is reactivated,
 * so values are read back from storage.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "CarriedSettings.h"
#include "DateTimeHelpers.h"
#include "DurationLists.h"
#include "SchedulerFixture.h"
#include "TTrigger.h"
#include "TTriggers.h"
#include "TaskDefinition.h"
#include "TriggerPanel.h"

namespace zantrel::properties {
namespace {

using namespace scheduler;
using scheduler::testing::Generation;
using scheduler::testing::SchedulerTest;

// Fails the test, but still returns 0, when the date cannot be encoded.
TDateTime date(int year, int month, int day) {
    TDateTime value = 0;
    EXPECT_TRUE(TryEncodeDate(year, month, day, value));
    return value;
}

class Carried : public SchedulerTest {
  protected:
    // Refreshes the scheduler before looking the task up, then activates the item so its
    // properties can be read and set.
    TTaskItem& reopen(const std::string& name) {
        scheduler_->Refresh();
        TTaskItem* item = scheduler_->ActivateTask(name);
        EXPECT_NE(item, nullptr);
        item->Activate();
        return *item;
    }
};

TEST_F(Carried, Generation1SettingsSurviveAWriteBack) {
    TTaskScheduler& scheduler = open(Generation::One);
    TTaskItem& item = scheduler.CreateNewItem("Zantrel - Nightly");
    item.SetApplicationName("/opt/zantrel/Scripts/Nightly.cmd");
    item.SetParameters("-x 1");
    item.SetWorkingDirectory("/opt/zantrel/Scripts");
    item.SetFlags({TTaskFlag::tfDeleteWhenDone, TTaskFlag::tfRunIfConnectedToInternet});
    item.SetPriority(TTaskPriority::tpHigh);
    // The first value, 20000, lies above the limit that read applies; the second value is kept.
    item.SetIdleTime({20000, 15});
    // The explicit length keeps the bytes exactly as given, and the data must come back byte for
    // byte.
    std::istringstream binary(std::string("line 1\r\nline 2", 14));
    item.SetBinaryData(binary);
    item.Save();
    item.Deactivate(false);

    TTaskItem& task = reopen("Zantrel - Nightly");
    const CarriedSettings carried = CarriedSettings::read(task);
    EXPECT_EQ(carried.parameters, "-x 1");
    EXPECT_EQ(carried.idle, (TIdleTime{10000, 15})) << "limited to 10000 minutes";
    EXPECT_EQ(carried.binaryData, std::string("line 1\r\nline 2", 14));

    // Every carried field is changed before the write, so each check below shows that write
    // restored it.
    task.SetParameters("changed");
    task.SetWorkingDirectory("/tmp");
    task.SetFlags({});
    task.SetPriority(TTaskPriority::tpIdle);
    task.SetIdleTime({1, 1});
    std::istringstream other("other");
    task.SetBinaryData(other);
    // false takes the non-administrator path, and the generation-1 settings still come back in
    // full.
    carried.write(task, false);
    EXPECT_EQ(task.Parameters(), "-x 1");
    EXPECT_EQ(task.WorkingDirectory(), "/opt/zantrel/Scripts");
    EXPECT_EQ(task.Flags(),
              (TTaskFlags{TTaskFlag::tfDeleteWhenDone, TTaskFlag::tfRunIfConnectedToInternet}));
    EXPECT_EQ(task.Priority(), TTaskPriority::tpHigh);
    EXPECT_EQ(task.IdleTime(), (TIdleTime{10000, 15}));
    std::ostringstream bytes;
    task.GetBinaryData(bytes);
    EXPECT_EQ(bytes.str(), std::string("line 1\r\nline 2", 14));
}

TEST_F(Carried, Generation2SettingsSurviveAWriteBack) {
    TTaskScheduler& scheduler = open(Generation::Two);
    TTaskItem& item = scheduler.CreateNewItem("Zantrel - Nightly");
    item.SetApplicationName("/opt/zantrel/Scripts/Nightly.cmd");
    item.SetWorkingDirectory("/opt/zantrel/Scripts");
    item.InsertAction(kActionEmail);
    // Actions are numbered from 1: action 2 is the e-mail action just inserted, and action 1 is
    // made current again before saving.
    item.SetCurrentAction(2);
    item.SetMailSendTo("ops@example.com");
    item.SetMailSubject("done");
    item.SetMailServer("smtp.example.com");
    item.SetCurrentAction(1);
    item.SetTimeProperties({"PT72H", "PT10M", "3", "P90D", "PT5M", "PT1H"});
    item.SetVistaFlags({TTaskVistaFlag::tfvEnabled, TTaskVistaFlag::tfvWakeToRun});
    item.RequireDefinition().principal.runLevel = taskservice::RunLevel::Highest;
    item.Save();

    TTaskItem& task = reopen("Zantrel - Nightly");
    const CarriedSettings carried = CarriedSettings::read(task);
    // No execution-limit entry matches the stored 72 hours, so no position is set.
    EXPECT_EQ(carried.executionTimeLimit.position, std::nullopt);
    EXPECT_EQ(EntryAt(kRestartIntervals, carried.restartInterval.position), "10 minutes");
    // The stored value is 90 days, yet the position points at the 30-day entry; the written value
    // below still keeps the stored text.
    EXPECT_EQ(EntryAt(kDeleteExpiredDelays, carried.deleteExpiredTaskAfter.position), "30 days");
    EXPECT_EQ(carried.restartCount, 3);
    EXPECT_TRUE(carried.runLevelHighest);
    ASSERT_EQ(carried.actions.size(), 2u);
    EXPECT_EQ(carried.actions[1].receiver, "ops@example.com");
    // What has no entry, or an entry meaning another duration, goes back as it was read.
    const TTaskTimeProperties stored{"PT72H", "PT10M", "3", "P90D", "PT5M", "PT1H"};
    const TTaskTimeProperties written = carried.timeProperties();
    EXPECT_EQ(written.ExecutionTimeLimit, stored.ExecutionTimeLimit);
    EXPECT_EQ(written.RestartInterval, stored.RestartInterval);
    EXPECT_EQ(written.RestartCount, stored.RestartCount);
    EXPECT_EQ(written.DeleteExpiredTaskAfter, stored.DeleteExpiredTaskAfter);
    EXPECT_EQ(written.IdleWaitTimeout, stored.IdleWaitTimeout);
    EXPECT_EQ(written.IdleDuration, stored.IdleDuration);

    // Overwritten with different durations and empty strings, so the comparison after the write
    // shows that the carried values return.
    task.SetTimeProperties({"PT1H", "PT1M", "0", "", "", ""});
    task.SetVistaFlags({});
    task.SetCurrentAction(2);
    task.SetMailSendTo("someone@else");
    task.SetCurrentAction(1);
    task.SetApplicationName("/bin/false");
    task.RequireDefinition().principal.runLevel = taskservice::RunLevel::LeastPrivilege;
    carried.write(task, false);
    EXPECT_EQ(task.RequireDefinition().principal.runLevel, taskservice::RunLevel::LeastPrivilege)
        << "only an administrator writes the run level";
    // With true, the same write also restores the run level.
    carried.write(task, true);
    EXPECT_EQ(task.RequireDefinition().principal.runLevel, taskservice::RunLevel::Highest);
    TTaskTimeProperties times;
    task.GetTimeProperties(times);
    // Reading the times back from the task gives exactly what timeProperties produced.
    EXPECT_EQ(times, written);
    EXPECT_TRUE(carried.vistaFlags.contains(TTaskVistaFlag::tfvWakeToRun));
    EXPECT_EQ(task.VistaFlags(), carried.vistaFlags);
    // write leaves action 1 current and restores both action 1's program path and action 2's
    // receiver.
    EXPECT_EQ(task.CurrentAction(), 1);
    EXPECT_EQ(task.ApplicationName(), "/opt/zantrel/Scripts/Nightly.cmd");
    task.SetCurrentAction(2);
    EXPECT_EQ(task.MailSendTo(), "ops@example.com");
}

// A generation-2.0 task with one trigger of `type` as the test sets it up.
class Panel : public SchedulerTest {
  protected:
    // The begin date and the half-past-nine start time are fixed here. setUp then fills the record
    // for the trigger type, and the task is saved and reactivated, so the returned trigger is read
    // from storage.
    TTrigger& taskWith(TTriggerType type, void (*setUp)(TTrigger&)) {
        TTaskScheduler& scheduler = open(Generation::Two);
        TTaskItem& item = scheduler.CreateNewItem("Zantrel - Nightly");
        item.SetApplicationName("/bin/true");
        TTrigger* trigger = item.Triggers().Add(type);
        trigger->SetBeginDate(date(2026, 3, 5));
        trigger->SetStartTime(9.5 / 24);
        setUp(*trigger);
        item.Triggers().UpdateTriggers();
        item.Save();
        scheduler.Refresh();
        task_ = scheduler.ActivateTask("Zantrel - Nightly");
        task_->Activate();
        return task_->Triggers().Items(0);
    }
    // Kept so tests can call UpdateTriggers on the reloaded task after store.
    TTaskItem* task_ = nullptr;
};

TEST_F(Panel, WeeklyTriggerShowsItsDaysAndMovesToTodayWhenStored) {
    TTrigger& trigger = taskWith(TTriggerType::ttWeekly, [](TTrigger& t) {
        t.Record().Type.Weekly.WeeksInterval = 2;
        t.Record().Type.Weekly.rgfDaysOfTheWeek = 4 | 16;  // Tuesday, Thursday
    });
    TriggerPanelValues values = TriggerPanelValues::read(trigger);
    EXPECT_EQ(values.weekdays, 4 | 16);
    EXPECT_EQ(values.weeksInterval, 2);
    EXPECT_DOUBLE_EQ(values.startDate, date(2026, 3, 5));
    EXPECT_NEAR(values.startTime, 9.5 / 24, 1e-9);

    values.weekdays = 2;  // Monday
    // store receives the current day. For a weekly trigger, the start boundary moves to that day
    // and keeps its time of day.
    values.store(trigger, date(2026, 12, 13));
    task_->Triggers().UpdateTriggers();
    EXPECT_EQ(trigger.GetVistaTrigger()->startBoundary, "2026-12-13T09:30:00");
    EXPECT_EQ(trigger.Details().Weekly.rgfDaysOfTheWeek, 2);
    EXPECT_EQ(trigger.Details().Weekly.WeeksInterval, 2);
}

TEST_F(Panel, DailyTriggerEveryNDays) {
    TTrigger& trigger = taskWith(TTriggerType::ttDaily,
                                 [](TTrigger& t) { t.Record().Type.Daily.DaysInterval = 3; });
    TriggerPanelValues values = TriggerPanelValues::read(trigger);
    EXPECT_FALSE(values.everyDay);
    EXPECT_EQ(values.daysInterval, 3);
    values.everyDay = true;
    // A daily trigger keeps the panel's start date, even one later than the day passed to store.
    values.startDate = date(2027, 1, 2);
    values.store(trigger, date(2026, 12, 13));
    task_->Triggers().UpdateTriggers();
    EXPECT_EQ(trigger.GetVistaTrigger()->startBoundary, "2027-01-02T09:30:00");
    // Turning everyDay on sets the interval back to 1, although daysInterval still holds 3.
    EXPECT_EQ(trigger.Details().Daily.DaysInterval, 1);
}

TEST_F(Panel, MonthlyByWeekdayKeepsItsBeginDateAndTakesFlagSets) {
    TTrigger& trigger = taskWith(TTriggerType::ttMonthlyDow, [](TTrigger& t) {
        t.Record().Type.MonthlyDOW = {1 | 16, 1 | 64, 1 | 2048};  // first+last; Sun+Sat; Jan+Dec
    });
    TriggerPanelValues values = TriggerPanelValues::read(trigger);
    EXPECT_FALSE(values.byDate);
    EXPECT_EQ(values.weeks, 1 | 16);
    EXPECT_EQ(values.monthWeekdays, 1 | 64);
    EXPECT_EQ(values.months, 1 | 2048);
    values.weeks = 2 | 4;
    values.store(trigger, date(2026, 12, 13));
    task_->Triggers().UpdateTriggers();
    // Unlike a weekly trigger, a monthly-by-weekday trigger keeps its original begin date when
    // stored.
    EXPECT_EQ(trigger.GetVistaTrigger()->startBoundary, "2026-03-05T09:30:00");
    EXPECT_EQ(trigger.GetVistaTrigger()->weeksOfMonth, 2 | 4);
}

TEST_F(Panel, MonthlyByDateDays) {
    TTrigger& trigger = taskWith(TTriggerType::ttMonthlyDate, [](TTrigger& t) {
        t.Record().Type.MonthlyDate = {1u | (1u << 30), 4};  // 1st and 31st of March
    });
    const TriggerPanelValues values = TriggerPanelValues::read(trigger);
    // A monthly-by-date trigger sets byDate, and its days and months come through as the stored
    // bit masks.
    EXPECT_TRUE(values.byDate);
    EXPECT_EQ(values.monthDays, 1u | (1u << 30));
    EXPECT_EQ(values.months, 4);
}

}  // namespace
}  // namespace zantrel::properties
