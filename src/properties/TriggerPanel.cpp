/*
 * Converts between a scheduler trigger and the flat values of the Schedule page's detail panel.
 * read copies the type, splits the start moment into a whole-day date and a fractional time, and
 * takes the type's fields from the trigger's details union, masking each flag set to its valid
 * bits and clamping intervals to the panel's ranges. store writes the values back into a copy of
 * that union, which reaches the trigger only through SetDetails. Types outside the five with a
 * panel come out of read with only the type set and pass through store untouched.
 */
#include "TriggerPanel.h"

#include <algorithm>
#include <cmath>

#include "TTrigger.h"

namespace zantrel::properties {

using scheduler::TTriggerType;

// Only once, daily, weekly and both monthly types have a panel.
bool TriggerPanelValues::hasPanel() const {
    return type == TTriggerType::ttOnce || type == TTriggerType::ttDaily ||
           type == TTriggerType::ttWeekly || type == TTriggerType::ttMonthlyDate ||
           type == TTriggerType::ttMonthlyDow;
}

TriggerPanelValues TriggerPanelValues::read(const scheduler::TTrigger& trigger) {
    TriggerPanelValues values;
    values.type = trigger.TriggerType();
    if (!values.hasPanel()) {
        return values;
    }
    // floor splits the moment so that the time is always in [0, 1): 45000.75 gives date 45000 and
    // time 0.75 (18:00), and -1.25 gives date -2 and time 0.75.
    const scheduler::TDateTime start = trigger.GetStartVistaDateTime();
    values.startDate = std::floor(start);
    values.startTime = start - std::floor(start);
    const taskservice::TriggerTypeUnion& details = trigger.Details();
    switch (values.type) {
        case TTriggerType::ttDaily:
            // everyDay looks at the raw stored value, so a stored interval of 0 shows as 1 with
            // everyDay false, and 300 shows as 255, also with everyDay false.
            values.daysInterval = std::clamp<int>(details.Daily.DaysInterval, 1, 255);
            values.everyDay = details.Daily.DaysInterval == 1;
            break;
        case TTriggerType::ttWeekly:
            // The masks keep 7 weekday bits here, 31 day bits and 12 month bits below, and 5 week
            // bits for monthly-by-weekday.
            values.weekdays = details.Weekly.rgfDaysOfTheWeek & 0x7F;
            values.weeksInterval = std::clamp<int>(details.Weekly.WeeksInterval, 1, 52);
            break;
        case TTriggerType::ttMonthlyDate:
            values.byDate = true;
            values.monthDays = details.MonthlyDate.rgfDays & 0x7FFFFFFFu;
            values.months = details.MonthlyDate.rgfMonths & 0xFFF;
            break;
        case TTriggerType::ttMonthlyDow:
            values.byDate = false;
            values.weeks = details.MonthlyDOW.wWhichWeek & 0x1F;
            values.monthWeekdays = details.MonthlyDOW.rgfDaysOfTheWeek & 0x7F;
            values.months = details.MonthlyDOW.rgfMonths & 0xFFF;
            break;
        default:
            break;
    }
    return values;
}

void TriggerPanelValues::store(scheduler::TTrigger& trigger, scheduler::TDateTime today) const {
    // Working on a copy leaves the fields of other union members as they were and keeps the
    // trigger unchanged until SetDetails.
    taskservice::TriggerTypeUnion details = trigger.Details();
    switch (type) {
        // A once trigger has no details to write, so it returns before SetDetails.
        case TTriggerType::ttOnce:
            trigger.SetStartTime(startTime);
            trigger.SetBeginDate(startDate);
            return;
        case TTriggerType::ttDaily:
            trigger.SetStartTime(startTime);
            trigger.SetBeginDate(startDate);
            // everyDay wins over daysInterval; without it an interval of 0 is stored as 1 and 400
            // as 255.
            details.Daily.DaysInterval =
                static_cast<std::uint16_t>(everyDay ? 1 : std::clamp(daysInterval, 1, 255));
            break;
        case TTriggerType::ttWeekly:
            trigger.SetStartTime(startTime);
            trigger.SetBeginDate(today);
            details.Weekly.WeeksInterval =
                static_cast<std::uint16_t>(std::clamp(weeksInterval, 1, 52));
            details.Weekly.rgfDaysOfTheWeek = weekdays & 0x7F;
            break;
        case TTriggerType::ttMonthlyDate:
            trigger.SetStartTime(startTime);
            trigger.SetBeginDate(today);
            details.MonthlyDate.rgfDays = monthDays & 0x7FFFFFFFu;
            details.MonthlyDate.rgfMonths = months & 0xFFF;
            break;
        // Unlike the other types, monthly-by-weekday sets no begin date, so the trigger keeps the
        // one it had.
        case TTriggerType::ttMonthlyDow:
            trigger.SetStartTime(startTime);
            details.MonthlyDOW.wWhichWeek = weeks & 0x1F;
            details.MonthlyDOW.rgfDaysOfTheWeek = monthWeekdays & 0x7F;
            details.MonthlyDOW.rgfMonths = months & 0xFFF;
            break;
        // Types without a panel return here, so neither the times nor the details are touched.
        default:
            return;
    }
    trigger.SetDetails(details);
}

}  // namespace zantrel::properties
