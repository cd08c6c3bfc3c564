#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DateTimeTypes.h"
#include "TaskTrigger.h"
#include "TaskTypes.h"

// The new-task wizard's rules, kept out of the widgets: page order, Next enabling, the page-1
// name check, the duplicate prefill and the trigger values of each schedule kind.
namespace zantrel::wizard {

using scheduler::TDateTime;
using scheduler::TTriggerType;

// The seven pages, numbered as the user meets them.
enum class WizardPage {
    wpStart = 1,
    wpCustomData = 2,
    wpOptions = 3,
    wpSchedule = 4,
    wpTriggerDetails = 5,
    wpAccount = 6,
    wpFinish = 7,
};

// The schedule list, in list order.
inline constexpr std::array<std::string_view, 6> kScheduleEntries{
    "One time only", "Daily", "Weekly", "Monthly", "When my computer starts", "When I log on"};

// The kind a schedule list position gives: 0 to 3 the first four kinds (Monthly becomes
// ttMonthlyDow when the monthly panel's "The" choice is selected), 4 and 5 the start-up and
// logon kinds; ttUnknown when nothing is selected.
TTriggerType TriggerTypeOfPosition(int position, bool monthlyDayOfWeekChosen);

// The start-up and logon kinds, which have no schedule panel.
bool IsEventKind(TTriggerType kind);

// What Next enabling looks at; the boxes as they stand (untrimmed).
struct PageInputs {
    std::string taskName;
    std::string sourceDirectory;
    std::string destinationDirectory;
    int schedulePosition = -1;
    TTriggerType panelKind = TTriggerType::ttOnce;  // the kind whose panel page 5 shows
    std::uint16_t weekdayFlags = 0;
    std::uint16_t monthFlags = 0;
    std::string account;
    std::string password;
    std::string confirmation;
};
bool NextEnabled(WizardPage page, const PageInputs& inputs);

// Where Next goes from a page that was left successfully (page 7 has no next page).
WizardPage NextPage(WizardPage page, TTriggerType kind);

// Where Back goes, and whether the wizard task is discarded on the way (pages 1 to 4 never
// hold one).
struct BackStep {
    WizardPage target;
    bool discardTask;
};
BackStep BackStepFrom(WizardPage page, TTriggerType kind);

// Page 1: the trimmed name is empty, or clashes with a job file or, compared in upper case
// (letters a to z only), with a scheduled task named title prefix + name.
enum class TaskNameVerdict { Accepted, Empty, Conflict };
TaskNameVerdict CheckTaskName(const std::string& trimmedName, bool jobFileExists,
                              const std::vector<std::string>& scheduledTaskNames,
                              const std::string& titlePrefix);
std::string UpperCaseAscii(std::string text);

inline constexpr std::string_view kDuplicateSuffix = " Duplicate Task";

// The directories of a duplicated task's job lines: each line whose first four characters
// are "/SD:" ("/DD:") gives the source (destination) with every "/SD:" ("/DD:") removed; a
// later line overrides an earlier one; nothing is trimmed.
struct DuplicateDirectories {
    std::optional<std::string> source;
    std::optional<std::string> destination;
};
DuplicateDirectories DirectoriesFromTaskData(const std::vector<std::string>& lines);

// Weekday flags (Sunday 1 .. Saturday 64) and month flags (January 1 .. December 2048).
inline constexpr std::uint16_t WeekdayFlag(int weekdayFromSunday) {
    return static_cast<std::uint16_t>(1U << weekdayFromSunday);
}
inline constexpr std::uint16_t MonthFlag(int monthFromJanuary) {
    return static_cast<std::uint16_t>(1U << monthFromJanuary);
}
inline constexpr std::array<std::string_view, 5> kWeekNames{"First", "Second", "Third", "Forth",
                                                            "Last"};
inline constexpr std::array<std::string_view, 7> kWeekdayNames{
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
inline constexpr std::array<std::string_view, 12> kMonthNames{
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// What the schedule panel of page 5 holds.
struct ScheduleChoice {
    TTriggerType kind = TTriggerType::ttOnce;
    TDateTime startTime = 0;  // the panel's time picker (only the time of day counts)
    TDateTime startDate = 0;  // the panel's date picker (only the day counts)
    bool everyDay = true;
    int daysInterval = 1;
    int weeksInterval = 1;
    std::uint16_t weekdayFlags = 0;
    int monthDay = 1;
    int whichWeek = 0;  // 0 "First" .. 4 "Last"
    int weekday = 0;    // 0 "Sunday" .. 6 "Saturday"
    std::uint16_t monthFlags = 0;
};

// The values the wizard gives the task's trigger for a kind: the start time and begin date,
// and the details when the kind has any. Event kinds start at `now`; the weekly and monthly
// kinds begin today. The week of a day-of-week schedule is a number (1 to 5) under
// generation 1.0 and a flag (1, 2, 4, 8, 16) under 2.0.
struct TriggerValues {
    TDateTime startTime = 0;
    TDateTime beginDate = 0;
    std::optional<taskservice::TriggerTypeUnion> details;
};
TriggerValues BuildTriggerValues(const ScheduleChoice& choice, bool vistaOrLater, TDateTime now);

// The schedule description on the summary page.
std::string SummaryScheduleText(TTriggerType firstTriggerType, const std::string& triggerString);

// The whole day and the time of day of a date-time value.
TDateTime DatePart(TDateTime value);
TDateTime TimePart(TDateTime value);

}  // namespace zantrel::wizard
