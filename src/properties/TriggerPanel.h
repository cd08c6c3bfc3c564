#pragma once

#include <cstdint>

#include "DateTimeTypes.h"
#include "TaskTypes.h"

namespace zantrel::scheduler {
class TTrigger;
}

namespace zantrel::properties {

// What the Schedule page's detail panel shows for one generation-2.0 trigger; bit i of each
// flag set stands for the i-th box of its list (weekdays from Sunday, days from the 1st,
// weeks from "First", months from January).
struct TriggerPanelValues {
    scheduler::TTriggerType type = scheduler::TTriggerType::ttUnknown;
    scheduler::TDateTime startDate = 0;
    scheduler::TDateTime startTime = 0;
    bool everyDay = true;
    int daysInterval = 1;   // 1..255
    int weeksInterval = 1;  // 1..52
    std::uint16_t weekdays = 0;
    bool byDate = true;  // "Day" (monthly by date) or "The" (monthly by weekday)
    std::uint32_t monthDays = 0;
    std::uint16_t weeks = 0;
    std::uint16_t monthWeekdays = 0;
    std::uint16_t months = 0;

    bool hasPanel() const;
    bool operator==(const TriggerPanelValues&) const = default;

    // The panel values of a trigger, its start moment taken from the stored start boundary.
    static TriggerPanelValues read(const scheduler::TTrigger& trigger);
    // Puts the values into the trigger's record (not yet into the scheduler); weekly and
    // monthly-by-date triggers begin on `today`. Other types are left alone.
    void store(scheduler::TTrigger& trigger, scheduler::TDateTime today) const;
};

}  // namespace zantrel::properties
