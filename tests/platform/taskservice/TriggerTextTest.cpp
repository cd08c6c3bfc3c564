/*
 * Tests `describeTrigger`, which renders a fixed-layout trigger record as English text through a
 * locale, and the `toBytes` and `fromBytes` pair that converts the record to and from its raw
 * bytes. Every case starts from `record()`, so the start text is the same throughout and only the
 * type-specific fields change the wording.
 */
#include <gtest/gtest.h>

#include "Locale.h"
#include "TaskTrigger.h"
#include "TriggerText.h"

namespace zantrel::taskservice {
namespace {

// Builds a record of the given type that starts at 09:07 on a fixed date. The union fields are
// left to each test.
TaskTrigger record(std::uint32_t type) {
    TaskTrigger trigger;
    trigger.TriggerType = type;
    trigger.wBeginYear = 2011;
    trigger.wBeginMonth = 3;
    trigger.wBeginDay = 3;
    trigger.wStartHour = 9;
    trigger.wStartMinute = 7;
    return trigger;
}

TEST(TriggerTextTest, DescribesEveryKindInEnglish) {
    platform::EnglishLocale locale;
    TaskTrigger daily3 = record(TASK_TIME_TRIGGER_DAILY);
    daily3.Type.Daily.DaysInterval = 3;
    TaskTrigger weekly = record(TASK_TIME_TRIGGER_WEEKLY);
    // The weekly pair is the interval in weeks, then a day mask with Sunday at bit 0. So 0x22 sets
    // bits 1 and 5, Monday and Friday, and 0x01 is Sunday alone.
    weekly.Type.Weekly = {1, 0x22};
    TaskTrigger weekly2 = record(TASK_TIME_TRIGGER_WEEKLY);
    weekly2.Type.Weekly = {2, 0x01};
    TaskTrigger monthly = record(TASK_TIME_TRIGGER_MONTHLYDATE);
    // The day mask 0x4001 has bits 0 and 14, which are days 1 and 15. The month mask 0x41 has bits
    // 0 and 6, January and July.
    monthly.Type.MonthlyDate = {0x4001, 0x41};
    TaskTrigger everyMonth = record(TASK_TIME_TRIGGER_MONTHLYDATE);
    // Bit 30 is day 31. 0xFFF sets all twelve month bits, which the text collapses to "every
    // month".
    everyMonth.Type.MonthlyDate = {0x40000000, 0xFFF};
    TaskTrigger lastFriday = record(TASK_TIME_TRIGGER_MONTHLYDOW);
    lastFriday.Type.MonthlyDOW = {TASK_LAST_WEEK, 0x20, 0xFFF};
    TaskTrigger repeating = record(TASK_TIME_TRIGGER_DAILY);
    repeating.Type.Daily.DaysInterval = 1;
    repeating.MinutesInterval = 15;
    repeating.MinutesDuration = 60;
    // The end-date flag makes the end date appear as "ending ...", and the disabled flag appends
    // "(disabled)". The 15 and 60 become the repetition phrase.
    repeating.rgFlags = TASK_TRIGGER_FLAG_HAS_END_DATE | TASK_TRIGGER_FLAG_DISABLED;
    repeating.wEndYear = 2012;
    repeating.wEndMonth = 1;
    repeating.wEndDay = 31;
    const std::pair<TaskTrigger, const char*> cases[] = {
        {record(TASK_TIME_TRIGGER_ONCE), "At 09:07 on 3/3/2011"},
        {record(TASK_TIME_TRIGGER_DAILY), "At 09:07 every day, starting 3/3/2011"},
        {daily3, "At 09:07 every 3 days, starting 3/3/2011"},
        {weekly, "At 09:07 every Monday, Friday of every week, starting 3/3/2011"},
        {weekly2, "At 09:07 every Sunday of every 2 weeks, starting 3/3/2011"},
        {monthly, "At 09:07 on day 1, 15 of Jan, Jul, starting 3/3/2011"},
        {everyMonth, "At 09:07 on day 31 of every month, starting 3/3/2011"},
        {lastFriday, "At 09:07 on the Last Friday of every month, starting 3/3/2011"},
        {repeating,
         "At 09:07 every day, starting 3/3/2011, every 15 minute(s) for 60 minute(s), ending "
         "1/31/2012 (disabled)"},
        {record(TASK_EVENT_TRIGGER_ON_IDLE), "Run whenever computer becomes idle"},
        {record(TASK_EVENT_TRIGGER_AT_SYSTEMSTART), "Run at system startup"},
        {record(TASK_EVENT_TRIGGER_AT_LOGON), "Run at user logon"},
        {record(9), "Unknown trigger type 9"},
    };
    for (const auto& [trigger, expected] : cases) {
        EXPECT_EQ(describeTrigger(trigger, locale), expected);
    }
}

// `record()` never sets `cbTriggerSize`, yet byte 0 of the bytes must hold 48, the record size.
// The random-minutes field is set so the round trip also covers it.
TEST(TriggerTextTest, RecordIs48BytesAndRoundTripsThroughItsBytes) {
    TaskTrigger trigger = record(TASK_TIME_TRIGGER_MONTHLYDOW);
    trigger.Type.MonthlyDOW = {2, 0x7F, 0x801};
    trigger.wRandomMinutesInterval = 5;
    TaskTriggerBytes bytes = toBytes(trigger);
    EXPECT_EQ(bytes[0], 48);
    EXPECT_EQ(bytes[4], 2011 & 0xFF);  // wBeginYear, little-endian, at offset 4
    EXPECT_EQ(bytes[36], 2);           // Type union at offset 36: wWhichWeek
    EXPECT_TRUE(sameRecord(fromBytes(bytes), trigger));
}

}  // namespace
}  // namespace zantrel::taskservice
