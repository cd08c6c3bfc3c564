/*
 * Tests the wizard's pure rules without building any dialog. The rules map schedule-list positions
 * to trigger kinds and decide when Next is enabled on each page. They also choose the page Next or
 * Back leads to, and whether going back discards the task. Further rules check a task name against
 * the listed names, pull directories out of task data lines, and turn a schedule choice into
 * trigger values for either generation.
 */
#include "WizardRules.h"

#include <gtest/gtest.h>

namespace zantrel::wizard {
namespace {

using enum TTriggerType;
using enum WizardPage;

TEST(WizardRules, ScheduleListPositionsGiveTheirKinds) {
    // The boolean only matters at position 3, where it picks the day-of-week monthly kind over the
    // date one; positions outside 0 to 5 give ttUnknown.
    EXPECT_EQ(TriggerTypeOfPosition(0, false), ttOnce);
    EXPECT_EQ(TriggerTypeOfPosition(1, true), ttDaily);
    EXPECT_EQ(TriggerTypeOfPosition(2, false), ttWeekly);
    EXPECT_EQ(TriggerTypeOfPosition(3, false), ttMonthlyDate);
    EXPECT_EQ(TriggerTypeOfPosition(3, true), ttMonthlyDow);
    EXPECT_EQ(TriggerTypeOfPosition(4, false), ttAtStartup);
    EXPECT_EQ(TriggerTypeOfPosition(5, false), ttAtLogon);
    EXPECT_EQ(TriggerTypeOfPosition(-1, false), ttUnknown);
    EXPECT_EQ(TriggerTypeOfPosition(6, false), ttUnknown);
}

// The inputs build up page by page, so each check also holds the fields set earlier.
TEST(WizardRules, NextEnablingPerPage) {
    PageInputs inputs;
    EXPECT_FALSE(NextEnabled(wpStart, inputs));
    inputs.taskName = "  ";  // blanks count until Next trims them
    EXPECT_TRUE(NextEnabled(wpStart, inputs));

    inputs.sourceDirectory = "/src";
    EXPECT_FALSE(NextEnabled(wpCustomData, inputs));
    inputs.destinationDirectory = "/dst";
    EXPECT_TRUE(NextEnabled(wpCustomData, inputs));

    // The options page needs nothing more here. The schedule page needs a chosen position and also
    // a task name, which is why clearing the name disables it again.
    EXPECT_TRUE(NextEnabled(wpOptions, inputs));
    EXPECT_FALSE(NextEnabled(wpSchedule, inputs));
    inputs.schedulePosition = 0;
    EXPECT_TRUE(NextEnabled(wpSchedule, inputs));
    inputs.taskName.clear();
    EXPECT_FALSE(NextEnabled(wpSchedule, inputs));

    // Once and daily never block Next on the details page.
    for (TTriggerType kind : {ttOnce, ttDaily}) {
        inputs.panelKind = kind;
        EXPECT_TRUE(NextEnabled(wpTriggerDetails, inputs));
    }
    inputs.panelKind = ttWeekly;
    // A month flag alone does not enable the weekly panel; it needs a weekday flag.
    inputs.monthFlags = MonthFlag(0);
    EXPECT_FALSE(NextEnabled(wpTriggerDetails, inputs));
    inputs.weekdayFlags = WeekdayFlag(1);
    EXPECT_TRUE(NextEnabled(wpTriggerDetails, inputs));
    // Monthly kinds need a month flag even though a weekday flag is already set.
    for (TTriggerType kind : {ttMonthlyDate, ttMonthlyDow}) {
        inputs.panelKind = kind;
        inputs.monthFlags = 0;
        EXPECT_FALSE(NextEnabled(wpTriggerDetails, inputs));
        inputs.monthFlags = MonthFlag(11);
        EXPECT_TRUE(NextEnabled(wpTriggerDetails, inputs));
    }

    EXPECT_FALSE(NextEnabled(wpAccount, inputs));
    inputs.account = " ";  // blanks keep Next enabled; the step itself then does nothing
    EXPECT_TRUE(NextEnabled(wpAccount, inputs));
    inputs.password = "Secret";
    inputs.confirmation = "secret";
    // The confirmation must match exactly, so a difference in case alone keeps Next disabled.
    EXPECT_FALSE(NextEnabled(wpAccount, inputs));
    inputs.confirmation = "Secret";
    EXPECT_TRUE(NextEnabled(wpAccount, inputs));
    EXPECT_TRUE(NextEnabled(wpFinish, PageInputs{}));
}

TEST(WizardRules, PageStepsSkipAndDiscardForEventKinds) {
    // Event kinds have no details page: Next from the schedule skips to the account page.
    EXPECT_EQ(NextPage(wpStart, ttOnce), wpCustomData);
    EXPECT_EQ(NextPage(wpSchedule, ttWeekly), wpTriggerDetails);
    EXPECT_EQ(NextPage(wpSchedule, ttAtStartup), wpAccount);
    EXPECT_EQ(NextPage(wpSchedule, ttAtLogon), wpAccount);
    EXPECT_EQ(NextPage(wpAccount, ttAtLogon), wpFinish);

    struct Case {
        WizardPage from;
        TTriggerType kind;
        WizardPage to;
        bool discard;
    };
    // Backing out of the details page, or out of the account page for an event kind, returns to
    // the schedule and discards the task; other back steps keep it.
    for (const Case& c :
         {Case{wpCustomData, ttOnce, wpStart, false}, Case{wpSchedule, ttOnce, wpOptions, false},
          Case{wpTriggerDetails, ttDaily, wpSchedule, true},
          Case{wpAccount, ttDaily, wpTriggerDetails, false},
          Case{wpAccount, ttAtStartup, wpSchedule, true},
          Case{wpAccount, ttAtLogon, wpSchedule, true},
          Case{wpFinish, ttAtLogon, wpAccount, false}}) {
        BackStep step = BackStepFrom(c.from, c.kind);
        EXPECT_EQ(step.target, c.to) << int(c.from);
        EXPECT_EQ(step.discardTask, c.discard) << int(c.from);
    }
}

TEST(WizardRules, TaskNameCheck) {
    const std::vector<std::string> listed{"Zantrel - Photos", "Zantrel - Ärger"};
    // With the second argument true, even an unlisted name is a conflict.
    EXPECT_EQ(CheckTaskName("", false, listed, "Zantrel - "), TaskNameVerdict::Empty);
    EXPECT_EQ(CheckTaskName("Music", true, listed, "Zantrel - "), TaskNameVerdict::Conflict);
    // A listed name matches when the prefix plus the candidate equals it ignoring ASCII case; with
    // another prefix, the same name is accepted.
    EXPECT_EQ(CheckTaskName("pHOTOS", false, listed, "Zantrel - "), TaskNameVerdict::Conflict);
    EXPECT_EQ(CheckTaskName("Photos", false, listed, "Other - "), TaskNameVerdict::Accepted);
    // Only a to z change case, so a name differing in another letter's case is new.
    EXPECT_EQ(CheckTaskName("äRGER", false, listed, "Zantrel - "), TaskNameVerdict::Accepted);
    EXPECT_EQ(CheckTaskName("Music", false, listed, "Zantrel - "), TaskNameVerdict::Accepted);
}

TEST(WizardRules, DuplicateDirectoriesFromTaskData) {
    // Only lines starting exactly with "/SD:" or "/DD:" count, so a leading blank or lowercase tag
    // is ignored. A later line replaces an earlier one, so /srv/b wins. Every "/DD:" inside the
    // value is removed, and trailing blanks stay.
    auto found = DirectoriesFromTaskData(
        {"/SD:/srv/a", " /SD:/ignored", "/DD:/dst/x/DD:y ", "/sd:/lower", "/SD:/srv/b"});
    EXPECT_EQ(found.source, "/srv/b");
    EXPECT_EQ(found.destination, "/dst/xy ");
    EXPECT_EQ(DirectoriesFromTaskData({"/E"}).source, std::nullopt);
}

// The fixed now has whole part 46369 for the day and fraction 10.25/24 for the time of day.
TriggerValues valuesFor(const ScheduleChoice& choice, bool vista) {
    // 2026-12-13 10:15 as "now"; the pickers say 2027-01-05 07:30.
    return BuildTriggerValues(choice, vista, 46369.0 + 10.25 / 24);
}

TEST(WizardRules, TriggerValuesTable) {
    // Whole part 46392 is the picker's day, and the fraction 7.5/24 (0.3125) is its time of day.
    const TDateTime pickerDate = 46392.0 + 7.5 / 24;
    for (bool vista : {false, true}) {
        SCOPED_TRACE(vista ? "generation 2.0" : "generation 1.0");
        ScheduleChoice choice;
        choice.startTime = pickerDate;
        choice.startDate = pickerDate;

        // The default kind is once: time and date come from the pickers, and no details are set.
        auto once = valuesFor(choice, vista);
        EXPECT_DOUBLE_EQ(once.startTime, 7.5 / 24);
        EXPECT_DOUBLE_EQ(once.beginDate, 46392.0);
        EXPECT_FALSE(once.details);

        choice.kind = ttDaily;
        choice.daysInterval = 9;
        // Interval 1 is used until everyDay is cleared, so everyDay starts true; daily then begins
        // on the picker's date.
        EXPECT_EQ(valuesFor(choice, vista).details->Daily.DaysInterval, 1);
        choice.everyDay = false;
        auto daily = valuesFor(choice, vista);
        EXPECT_EQ(daily.details->Daily.DaysInterval, 9);
        EXPECT_DOUBLE_EQ(daily.beginDate, 46392.0);

        choice.kind = ttWeekly;
        choice.weeksInterval = 52;
        choice.weekdayFlags = WeekdayFlag(1) | WeekdayFlag(5);  // Monday, Friday
        auto weekly = valuesFor(choice, vista);
        // Flags 1 and 5 give bits 1 and 5, 2 + 32 = 34.
        EXPECT_EQ(weekly.details->Weekly.rgfDaysOfTheWeek, 34);
        EXPECT_EQ(weekly.details->Weekly.WeeksInterval, 52);
        EXPECT_DOUBLE_EQ(weekly.beginDate, 46369.0);  // today, not the picker's date
        EXPECT_DOUBLE_EQ(weekly.startTime, 7.5 / 24);

        choice.kind = ttMonthlyDate;
        choice.monthDay = 31;
        choice.monthFlags = MonthFlag(0) | MonthFlag(11);
        auto monthly = valuesFor(choice, vista);
        // Day 31 sets bit 30, and months 0 and 11 give 1 + 2048 = 2049.
        EXPECT_EQ(monthly.details->MonthlyDate.rgfDays, 1U << 30);
        EXPECT_EQ(monthly.details->MonthlyDate.rgfMonths, 2049);
        EXPECT_DOUBLE_EQ(monthly.beginDate, 46369.0);

        choice.kind = ttMonthlyDow;
        choice.whichWeek = 2;  // "Third"
        choice.weekday = 3;    // "Wednesday"
        auto third = valuesFor(choice, vista);
        // Week index 2 is stored as 3 (index plus one) in the first generation and as bit 4 (1 <<
        // 2) in the second; index 4 gives 5 or 16. Weekday 3 sets bit 3, which is 8.
        EXPECT_EQ(third.details->MonthlyDOW.wWhichWeek, vista ? 4 : 3);
        EXPECT_EQ(third.details->MonthlyDOW.rgfDaysOfTheWeek, 8);
        EXPECT_EQ(third.details->MonthlyDOW.rgfMonths, 2049);
        choice.whichWeek = 4;  // "Last"
        EXPECT_EQ(valuesFor(choice, vista).details->MonthlyDOW.wWhichWeek, vista ? 16 : 5);

        for (TTriggerType event : {ttAtStartup, ttAtLogon}) {
            choice.kind = event;
            auto values = valuesFor(choice, vista);
            // Event kinds ignore the pickers and take today's date and the current time of day.
            EXPECT_NEAR(values.startTime, 10.25 / 24, 1e-6);
            EXPECT_DOUBLE_EQ(values.beginDate, 46369.0);
            EXPECT_FALSE(values.details);
        }
    }
}

TEST(WizardRules, SummaryNamesTheEventKinds) {
    // Event kinds get fixed text, and the given text is ignored for them; other kinds return the
    // given text unchanged.
    EXPECT_EQ(SummaryScheduleText(ttAtLogon, "x"), "At log on");
    EXPECT_EQ(SummaryScheduleText(ttAtStartup, "x"), "On system startup");
    EXPECT_EQ(SummaryScheduleText(ttDaily, "At 07:30 every day"), "At 07:30 every day");
}

}  // namespace
}  // namespace zantrel::wizard
