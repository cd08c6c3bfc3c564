/*
 * Implements the wizard's widget-free rules: the trigger kind of a schedule list position, Next
 * enabling, page order, the page-1 name check, reading a duplicated task's directories, and
 * deriving trigger values. Each function works only on its arguments and keeps no state, so the
 * widgets call them with what the boxes hold at that moment. Date-time values are split as whole
 * days plus a fractional time of day.
 */
#include "WizardRules.h"

#include <algorithm>
#include <cmath>

namespace zantrel::wizard {
namespace {

using enum TTriggerType;

// Returns nothing unless the line starts with key; otherwise it removes every occurrence of key,
// not only the leading one. For example, "/SD:/a/SD:b" gives "/ab".
std::optional<std::string> lineWithout(const std::string& line, std::string_view key) {
    if (line.compare(0, key.size(), key) != 0) {
        return std::nullopt;
    }
    std::string result;
    std::size_t from = 0;
    for (std::size_t at = line.find(key); at != std::string::npos; at = line.find(key, from)) {
        result.append(line, from, at - from);
        from = at + key.size();
    }
    result.append(line, from);
    return result;
}

}  // namespace

TTriggerType TriggerTypeOfPosition(int position, bool monthlyDayOfWeekChosen) {
    if (position < 0 || position >= static_cast<int>(kScheduleEntries.size())) {
        return ttUnknown;
    }
    // Position 3 is Monthly, the only position whose kind also depends on the panel's radio
    // choice.
    if (position == 3 && monthlyDayOfWeekChosen) {
        return ttMonthlyDow;
    }
    // Position 4 gives enum value 6 and position 5 gives 7, so this cast relies on TTriggerType
    // placing the start-up and logon kinds there.
    return static_cast<TTriggerType>(position < 4 ? position : position + 2);
}

bool IsEventKind(TTriggerType kind) {
    return kind == ttAtStartup || kind == ttAtLogon;
}

bool NextEnabled(WizardPage page, const PageInputs& inputs) {
    switch (page) {
        case WizardPage::wpStart:
            return !inputs.taskName.empty();
        case WizardPage::wpCustomData:
            return !inputs.sourceDirectory.empty() && !inputs.destinationDirectory.empty();
        case WizardPage::wpSchedule:
            // -1 means no list row is selected; the task name is checked again here as well.
            return inputs.schedulePosition >= 0 && !inputs.taskName.empty();
        case WizardPage::wpTriggerDetails:
            switch (inputs.panelKind) {
                case ttWeekly:
                    return inputs.weekdayFlags != 0;
                case ttMonthlyDate:
                case ttMonthlyDow:
                    return inputs.monthFlags != 0;
                default:
                    return true;
            }
        case WizardPage::wpAccount:
            // The password and confirmation must match exactly, and both may be empty.
            return !inputs.account.empty() && inputs.password == inputs.confirmation;
        case WizardPage::wpOptions:
        case WizardPage::wpFinish:
            return true;
    }
    return true;
}

WizardPage NextPage(WizardPage page, TTriggerType kind) {
    // Event kinds have no schedule panel, so Next from page 4 skips page 5.
    if (page == WizardPage::wpSchedule && IsEventKind(kind)) {
        return WizardPage::wpAccount;
    }
    if (page == WizardPage::wpFinish) {
        return page;
    }
    return static_cast<WizardPage>(static_cast<int>(page) + 1);
}

BackStep BackStepFrom(WizardPage page, TTriggerType kind) {
    // Back from page 5, or from page 6 when page 5 was skipped, returns to page 4 and asks to
    // discard the task built on leaving page 4.
    if (page == WizardPage::wpTriggerDetails ||
        (page == WizardPage::wpAccount && IsEventKind(kind))) {
        return {WizardPage::wpSchedule, true};
    }
    if (page == WizardPage::wpStart) {
        return {page, false};
    }
    return {static_cast<WizardPage>(static_cast<int>(page) - 1), false};
}

std::string UpperCaseAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

TaskNameVerdict CheckTaskName(const std::string& trimmedName, bool jobFileExists,
                              const std::vector<std::string>& scheduledTaskNames,
                              const std::string& titlePrefix) {
    if (trimmedName.empty()) {
        return TaskNameVerdict::Empty;
    }
    // An existing job file settles the clash without consulting the scheduled names.
    if (jobFileExists) {
        return TaskNameVerdict::Conflict;
    }
    // The prefix is joined before comparing, so with prefix "X " and name "job", a scheduled task
    // named "x job" clashes.
    const std::string wanted = UpperCaseAscii(titlePrefix + trimmedName);
    bool clash =
        std::any_of(scheduledTaskNames.begin(), scheduledTaskNames.end(),
                    [&](const std::string& name) { return UpperCaseAscii(name) == wanted; });
    return clash ? TaskNameVerdict::Conflict : TaskNameVerdict::Accepted;
}

DuplicateDirectories DirectoriesFromTaskData(const std::vector<std::string>& lines) {
    DuplicateDirectories found;
    for (const auto& line : lines) {
        if (auto source = lineWithout(line, "/SD:")) {
            found.source = std::move(source);
        } else if (auto destination = lineWithout(line, "/DD:")) {
            found.destination = std::move(destination);
        }
    }
    return found;
}

TDateTime DatePart(TDateTime value) {
    return std::trunc(value);
}
TDateTime TimePart(TDateTime value) {
    // fabs keeps the fraction positive for negative values: -1.25 truncates to -1, leaving -0.25,
    // which becomes 0.25.
    return std::fabs(value - std::trunc(value));
}

TriggerValues BuildTriggerValues(const ScheduleChoice& choice, bool vistaOrLater, TDateTime now) {
    TriggerValues values;
    values.startTime = TimePart(choice.startTime);
    // Begin date defaults to today; only the once and daily kinds replace it with the picked date.
    values.beginDate = DatePart(now);
    taskservice::TriggerTypeUnion details{};
    switch (choice.kind) {
        case ttOnce:
            values.beginDate = DatePart(choice.startDate);
            break;
        case ttDaily:
            values.beginDate = DatePart(choice.startDate);
            details.Daily.DaysInterval =
                static_cast<std::uint16_t>(choice.everyDay ? 1 : choice.daysInterval);
            values.details = details;
            break;
        case ttWeekly:
            details.Weekly.WeeksInterval = static_cast<std::uint16_t>(choice.weeksInterval);
            details.Weekly.rgfDaysOfTheWeek = choice.weekdayFlags;
            values.details = details;
            break;
        case ttMonthlyDate:
            // Only one day of the month is set: day 3 gives 1 << 2 = 4.
            details.MonthlyDate.rgfDays = 1U << (choice.monthDay - 1);
            details.MonthlyDate.rgfMonths = choice.monthFlags;
            values.details = details;
            break;
        case ttMonthlyDow:
            // For whichWeek 2 ("Third"), 2.0 gives the flag 1 << 2 = 4, while 1.0 gives the number
            // 3.
            details.MonthlyDOW.wWhichWeek = static_cast<std::uint16_t>(
                vistaOrLater ? 1U << choice.whichWeek
                             : static_cast<unsigned>(choice.whichWeek) + 1);
            details.MonthlyDOW.rgfDaysOfTheWeek = WeekdayFlag(choice.weekday);
            details.MonthlyDOW.rgfMonths = choice.monthFlags;
            values.details = details;
            break;
        default:
            // Any other kind, the event kinds among them, starts at now's time of day and gets no
            // details.
            values.startTime = TimePart(now);
            break;
    }
    return values;
}

// Event kinds get fixed wording; every other kind shows the trigger's own string.
std::string SummaryScheduleText(TTriggerType firstTriggerType, const std::string& triggerString) {
    if (firstTriggerType == ttAtLogon) {
        return "At log on";
    }
    if (firstTriggerType == ttAtStartup) {
        return "On system startup";
    }
    return triggerString;
}

}  // namespace zantrel::wizard
