/*
 * Builds an English description of a legacy TaskTrigger record, with day and month names and date
 * and time formats taken from the locale. Calendar kinds share an "At <time> ..." base, then get
 * suffixes for repetition, an end date and a disabled flag. Idle, startup and logon kinds return
 * fixed text with no suffixes.
 */
#include "TriggerText.h"

#include <vector>
#include "Locale.h"

#include "TaskTrigger.h"

namespace zantrel::taskservice {
namespace {

// Joins with ", "; an empty list gives an empty string.
std::string join(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) {
        text += text.empty() ? part : ", " + part;
    }
    return text;
}

// Bit n asks the locale for long day name n; bits 7 and up are ignored.
std::string dayList(std::uint16_t mask, const platform::Locale& locale) {
    std::vector<std::string> days;
    for (int bit = 0; bit < 7; ++bit) {
        if ((mask >> bit) & 1) {
            days.push_back(locale.longDayName(bit));
        }
    }
    return join(days);
}

std::string monthList(std::uint16_t mask, const platform::Locale& locale) {
    // All twelve month bits read as "every month", whatever the higher bits hold. Otherwise months
    // are named by number 1..12, that is bit+1, unlike days, which use the bit index.
    if ((mask & 0xFFF) == 0xFFF) {
        return "every month";
    }
    std::vector<std::string> months;
    for (int bit = 0; bit < 12; ++bit) {
        if ((mask >> bit) & 1) {
            months.push_back(locale.shortMonthName(bit + 1));
        }
    }
    return join(months);
}

// Bit n gives day n+1. Example: mask 5 gives "1, 3".
std::string dateList(std::uint32_t mask) {
    std::vector<std::string> days;
    for (int bit = 0; bit < 31; ++bit) {
        if ((mask >> bit) & 1u) {
            days.push_back(std::to_string(bit + 1));
        }
    }
    return join(days);
}

// The week number is 1-based: 1 gives "First", 5 gives "Last", and 0 or anything above 5 gives
// "Unknown".
std::string weekName(std::uint16_t which) {
    static const char* names[] = {"First", "Second", "Third", "Fourth", "Last"};
    return which >= 1 && which <= 5 ? names[which - 1] : "Unknown";
}

}  // namespace

std::string describeTrigger(const TaskTrigger& trigger, const platform::Locale& locale) {
    const std::string time = locale.formatShortTime(trigger.wStartHour, trigger.wStartMinute);
    const std::string starting =
        ", starting " +
        locale.formatShortDate(trigger.wBeginYear, trigger.wBeginMonth, trigger.wBeginDay);
    std::string text;
    // Only the low byte of TriggerType chooses the case.
    switch (trigger.TriggerType & 0xFF) {
        case TASK_TIME_TRIGGER_ONCE:
            text =
                "At " + time + " on " +
                locale.formatShortDate(trigger.wBeginYear, trigger.wBeginMonth, trigger.wBeginDay);
            break;
        case TASK_TIME_TRIGGER_DAILY: {
            auto interval = trigger.Type.Daily.DaysInterval;
            // Intervals 0 and 1 both read "every day".
            text = "At " + time +
                   (interval <= 1 ? " every day" : " every " + std::to_string(interval) + " days") +
                   starting;
            break;
        }
        case TASK_TIME_TRIGGER_WEEKLY: {
            auto interval = trigger.Type.Weekly.WeeksInterval;
            text = "At " + time + " every " +
                   dayList(trigger.Type.Weekly.rgfDaysOfTheWeek, locale) +
                   (interval <= 1 ? " of every week"
                                  : " of every " + std::to_string(interval) + " weeks") +
                   starting;
            break;
        }
        case TASK_TIME_TRIGGER_MONTHLYDATE:
            text = "At " + time + " on day " + dateList(trigger.Type.MonthlyDate.rgfDays) + " of " +
                   monthList(trigger.Type.MonthlyDate.rgfMonths, locale) + starting;
            break;
        case TASK_TIME_TRIGGER_MONTHLYDOW:
            text = "At " + time + " on the " + weekName(trigger.Type.MonthlyDOW.wWhichWeek) + " " +
                   dayList(trigger.Type.MonthlyDOW.rgfDaysOfTheWeek, locale) + " of " +
                   monthList(trigger.Type.MonthlyDOW.rgfMonths, locale) + starting;
            break;
        // These returns skip the suffixes below, so repetition, end date and disabled state go
        // undescribed for these kinds.
        case TASK_EVENT_TRIGGER_ON_IDLE:
            return "Run whenever computer becomes idle";
        case TASK_EVENT_TRIGGER_AT_SYSTEMSTART:
            return "Run at system startup";
        case TASK_EVENT_TRIGGER_AT_LOGON:
            return "Run at user logon";
        default:
            return "Unknown trigger type " + std::to_string(trigger.TriggerType & 0xFF);
    }
    // Example: MinutesInterval 15 with MinutesDuration 60 adds ", every 15 minute(s) for 60
    // minute(s)".
    if (trigger.MinutesInterval > 0) {
        text += ", every " + std::to_string(trigger.MinutesInterval) + " minute(s) for " +
                std::to_string(trigger.MinutesDuration) + " minute(s)";
    }
    // The end fields are read only when this flag is set.
    if ((trigger.rgFlags & TASK_TRIGGER_FLAG_HAS_END_DATE) != 0) {
        text += ", ending " +
                locale.formatShortDate(trigger.wEndYear, trigger.wEndMonth, trigger.wEndDay);
    }
    if ((trigger.rgFlags & TASK_TRIGGER_FLAG_DISABLED) != 0) {
        text += " (disabled)";
    }
    return text;
}

}  // namespace zantrel::taskservice
