/*
 * Wraps one trigger of a TTaskItem, held as a generation-1.0 trigger record (record_) and, under
 * 2.0, also tied by a 1-based index (vistaIndex_, 0 for none) to a trigger in the owning task's
 * definition. Calendar getters and setters work on the record only, while the repetition values
 * (duration, interval, stop at duration end) read the 2.0 trigger when one is bound and are
 * written to both. Changes reach the scheduler only by an explicit push: UpdateTrigger hands the
 * record to the bound 1.0 trigger interface, and WriteVistaTrigger copies the record into the 2.0
 * trigger. AsString describes the trigger from whichever side the generation uses.
 */
#include "TTrigger.h"

#include <cstdio>

#include "DateTimeHelpers.h"
#include "Locale.h"
#include "SchedulerErrors.h"
#include "TTaskItem.h"
#include "TTriggers.h"
#include "TaskDefinition.h"
#include "TextHelpers.h"
#include "WorkItemTrigger.h"

namespace zantrel::scheduler {
namespace {

using taskservice::SessionStateChange;
// The definition's trigger kinds (the name TriggerType is taken by the property).
using VistaType = taskservice::TriggerType;

// Bits of the record's rgFlags word, tested and set by the accessors below.
constexpr std::uint32_t kHasEndDate = taskservice::TASK_TRIGGER_FLAG_HAS_END_DATE;
constexpr std::uint32_t kKillAtDurationEnd = taskservice::TASK_TRIGGER_FLAG_KILL_AT_DURATION_END;
constexpr std::uint32_t kDisabled = taskservice::TASK_TRIGGER_FLAG_DISABLED;

void setBit(std::uint32_t& flags, std::uint32_t bit, bool value) {
    // Sets the bit when value is true and clears it otherwise; other bits stay as they are.
    flags = value ? flags | bit : flags & ~bit;
}

TDateTime dateOf(std::uint16_t year, std::uint16_t month, std::uint16_t day) {
    TDateTime date = 0;
    // Invalid parts, such as those of an unset record, give 0 instead of throwing.
    return TryEncodeDate(year, month, day, date) ? date : 0;
}

void splitDate(TDateTime value, std::uint16_t& year, std::uint16_t& month, std::uint16_t& day) {
    // Only the date parts are stored; any time of day in value is dropped.
    DateTimeParts parts = DecodeDateTime(value);
    year = static_cast<std::uint16_t>(parts.year);
    month = static_cast<std::uint16_t>(parts.month);
    day = static_cast<std::uint16_t>(parts.day);
}

std::string boundaryText(unsigned year, unsigned month, unsigned day, unsigned hour,
                         unsigned minute) {
    char text[64];
    // Builds the boundary text the 2.0 trigger takes: four-digit year and two-digit month, day,
    // hour and minute in the form YYYY-MM-DDTHH:MM, with seconds always 00.
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:00", year, month, day, hour, minute);
    return text;
}

// A printf-like template with %s and %d replaced in order by the given texts.
std::string fill(std::string_view pattern, std::initializer_list<std::string> values) {
    std::string text;
    auto value = values.begin();
    // Each placeholder takes the next value; once values run out, further placeholders are copied
    // as they are, and a % before any other character is copied too. For example "At %s every %d
    // days" with "10:00" and "3" gives "At 10:00 every 3 days".
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() &&
            (pattern[i + 1] == 's' || pattern[i + 1] == 'd') && value != values.end()) {
            text += *value++;
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

// Day numbers 1 to 31 of the set bits, joined with ", ".
std::string dateList(std::uint32_t mask) {
    std::string text;
    for (int day = 1; day <= 31; ++day) {
        // Bit 0 stands for day 1 and bit 30 for day 31; a mask of 5 (bits 0 and 2) gives "1, 3".
        if (mask & (1u << (day - 1))) {
            text += (text.empty() ? "" : ", ") + std::to_string(day);
        }
    }
    return text;
}

std::string weekList(unsigned mask) {
    static const char* const kWeeks[] = {"First", "Second", "Third", "Fourth", "Last"};
    std::string text;
    for (int week = 0; week < 5; ++week) {
        // Bits 0 to 4 stand for the first to fourth and the last week; a mask of 17 gives "First,
        // Last", and higher bits are ignored.
        if (mask & (1u << week)) {
            text += (text.empty() ? "" : ", ") + std::string(kWeeks[week]);
        }
    }
    return text;
}

std::string sessionText(SessionStateChange change) {
    switch (change) {
        case SessionStateChange::RemoteConnect:
            return "At connect to user session";
        case SessionStateChange::RemoteDisconnect:
            return "At disconnect from user session";
        case SessionStateChange::SessionLock:
            return "At session lock";
        // Any value other than the three above is described as an unlock.
        default:
            return "At session unlock";
    }
}

}  // namespace

// The owner is held by reference and reached for the task item on each 2.0 access, so it must
// outlive the trigger.
TTrigger::TTrigger(TTriggers& owner) : owner_(owner) {}

TTrigger::~TTrigger() = default;

void TTrigger::BindWorkItemTrigger(std::shared_ptr<taskservice::WorkItemTrigger> trigger) {
    // The 1.0 interface that UpdateTrigger writes to and AsString takes its text from.
    interface_ = std::move(trigger);
}

TTriggerType TTrigger::TriggerType() const {
    // The kind sits in the low byte of the record's TriggerType; the upper bits are ignored here
    // and kept by SetTriggerType.
    return static_cast<TTriggerType>(record_.TriggerType & 0xFF);
}

void TTrigger::SetTriggerType(TTriggerType type) {
    record_.TriggerType = (record_.TriggerType & ~0xFFu) | static_cast<std::uint32_t>(type);
}

TDateTime TTrigger::BeginDate() const {
    // A record with no valid begin date reads back as 0.
    return dateOf(record_.wBeginYear, record_.wBeginMonth, record_.wBeginDay);
}

void TTrigger::SetBeginDate(TDateTime value) {
    splitDate(value, record_.wBeginYear, record_.wBeginMonth, record_.wBeginDay);
}

TDateTime TTrigger::EndDate() const {
    return dateOf(record_.wEndYear, record_.wEndMonth, record_.wEndDay);
}

void TTrigger::SetEndDate(TDateTime value) {
    splitDate(value, record_.wEndYear, record_.wEndMonth, record_.wEndDay);
}

TDateTime TTrigger::StartTime() const {
    TDateTime time = 0;
    // Seconds are always 0; an invalid hour or minute gives 0.
    return TryEncodeTime(record_.wStartHour, record_.wStartMinute, 0, time) ? time : 0;
}

void TTrigger::SetStartTime(TDateTime value) {
    // Only hour and minute are kept; seconds and the date part of value are dropped.
    DateTimeParts parts = DecodeDateTime(value);
    record_.wStartHour = static_cast<std::uint16_t>(parts.hour);
    record_.wStartMinute = static_cast<std::uint16_t>(parts.minute);
}

bool TTrigger::HasEndDate() const {
    return (record_.rgFlags & kHasEndDate) != 0;
}

void TTrigger::SetHasEndDate(bool value) {
    setBit(record_.rgFlags, kHasEndDate, value);
}

bool TTrigger::Enabled() const {
    // The record stores a disabled bit, so a clear bit reads as enabled.
    return (record_.rgFlags & kDisabled) == 0;
}

void TTrigger::SetEnabled(bool value) {
    TTaskItem& task = owner_.TaskItem();
    if (task.RunningVistaOrLater()) {
        // A 2.0 trigger is switched through its task: the whole task is (dis)abled.
        task.RequireDefinition().settings.enabled = value;
        return;
    }
    // Under 1.0 the stored bit is the inverse of value.
    setBit(record_.rgFlags, kDisabled, !value);
}

bool TTrigger::KillAtDurationEnd() const {
    // When a 2.0 trigger is bound, its value takes precedence over the record's bit.
    if (const taskservice::Trigger* trigger = GetVistaTrigger()) {
        return trigger->repetition.stopAtDurationEnd;
    }
    return (record_.rgFlags & kKillAtDurationEnd) != 0;
}

void TTrigger::SetKillAtDurationEnd(bool value) {
    // The record is written under both generations, so it keeps in step with the bound 2.0
    // trigger.
    setBit(record_.rgFlags, kKillAtDurationEnd, value);
    if (taskservice::Trigger* trigger = GetVistaTrigger()) {
        trigger->repetition.stopAtDurationEnd = value;
    }
}

std::uint32_t TTrigger::Duration() const {
    if (const taskservice::Trigger* trigger = GetVistaTrigger()) {
        // The 2.0 duration text is turned into whole minutes and narrowed to 32 bits; Interval
        // does the same.
        return static_cast<std::uint32_t>(DurationToMinutes(trigger->repetition.duration));
    }
    return record_.MinutesDuration;
}

void TTrigger::SetDuration(std::uint32_t minutes) {
    record_.MinutesDuration = minutes;
    if (taskservice::Trigger* trigger = GetVistaTrigger()) {
        // Minutes are turned into the 2.0 duration text; SetInterval does the same.
        trigger->repetition.duration = MinutesToDuration(minutes);
    }
}

std::uint32_t TTrigger::Interval() const {
    if (const taskservice::Trigger* trigger = GetVistaTrigger()) {
        return static_cast<std::uint32_t>(DurationToMinutes(trigger->repetition.interval));
    }
    return record_.MinutesInterval;
}

void TTrigger::SetInterval(std::uint32_t minutes) {
    record_.MinutesInterval = minutes;
    if (taskservice::Trigger* trigger = GetVistaTrigger()) {
        trigger->repetition.interval = MinutesToDuration(minutes);
    }
}

taskservice::Trigger* TTrigger::GetVistaTrigger() const {
    // Index 0 means the trigger has no 2.0 counterpart and is never looked up.
    if (vistaIndex_ == 0) {
        return nullptr;
    }
    // The index is 1-based into the definition's trigger collection; the task must hold a
    // definition.
    return &owner_.TaskItem().RequireDefinition().triggers.item(vistaIndex_);
}

taskservice::Trigger& TTrigger::vistaTrigger() const {
    taskservice::Trigger* trigger = GetVistaTrigger();
    // An unbound trigger turns into the task's not-activated error.
    if (trigger == nullptr) {
        throw ETaskError("Task \"" + owner_.TaskItem().Name() + "\" is not activated.");
    }
    return *trigger;
}

TDateTime TTrigger::GetStartVistaDateTime() const {
    // Parses the bound 2.0 trigger's start boundary; without one the not-activated error is
    // thrown.
    return ParseVistaDateTime(vistaTrigger().startBoundary);
}

void TTrigger::UpdateTrigger() {
    // Without a bound 1.0 interface the record cannot be written.
    if (!interface_) {
        throw ETaskError("Task \"" + owner_.TaskItem().Name() + "\" is not activated.");
    }
    // The whole record is written at once; the work item still has to be saved for it to reach the
    // file.
    interface_->setTrigger(record_);
}

void TTrigger::WriteVistaTrigger() {
    TTriggerType type = TriggerType();
    // An unknown kind leaves the 2.0 trigger and the settings untouched.
    if (type == TTriggerType::ttUnknown) {
        return;
    }
    taskservice::Trigger& trigger = vistaTrigger();
    // Task-wide settings are changed here as well as the trigger.
    taskservice::TaskSettings& settings = owner_.TaskItem().RequireDefinition().settings;
    const taskservice::TriggerTypeUnion& details = record_.Type;
    // Built before the kind is checked, but used only when the record holds a valid begin date.
    std::string start = boundaryText(record_.wBeginYear, record_.wBeginMonth, record_.wBeginDay,
                                     record_.wStartHour, record_.wStartMinute);
    // The kind is checked first: a trigger of another kind takes none of the values.
    switch (type) {
        case TTriggerType::ttOnce:
            trigger.requireType(VistaType::Time);
            break;
        case TTriggerType::ttDaily:
            trigger.requireType(VistaType::Daily);
            trigger.daysInterval = static_cast<std::int16_t>(
                details.Daily.DaysInterval == 0 ? 1 : details.Daily.DaysInterval);
            break;
        case TTriggerType::ttWeekly:
            trigger.requireType(VistaType::Weekly);
            trigger.weeksInterval = static_cast<std::int16_t>(
                details.Weekly.WeeksInterval == 0 ? 1 : details.Weekly.WeeksInterval);
            // Day and week bitmasks are narrowed to 16 bits; the monthly day mask keeps all 32.
            trigger.daysOfWeek = static_cast<std::int16_t>(details.Weekly.rgfDaysOfTheWeek);
            break;
        case TTriggerType::ttMonthlyDate:
            trigger.requireType(VistaType::Monthly);
            trigger.daysOfMonth = static_cast<std::int32_t>(details.MonthlyDate.rgfDays);
            trigger.monthsOfYear = static_cast<std::int16_t>(details.MonthlyDate.rgfMonths);
            break;
        case TTriggerType::ttMonthlyDow:
            trigger.requireType(VistaType::MonthlyDow);
            trigger.daysOfWeek = static_cast<std::int16_t>(details.MonthlyDOW.rgfDaysOfTheWeek);
            trigger.weeksOfMonth = static_cast<std::int16_t>(details.MonthlyDOW.wWhichWeek);
            trigger.monthsOfYear = static_cast<std::int16_t>(details.MonthlyDOW.rgfMonths);
            break;
        case TTriggerType::ttOnIdle:
            trigger.requireType(VistaType::Idle);
            // Kinds without a calendar time also make the task start when available, a task-wide
            // setting that stays set when the trigger changes later.
            settings.startWhenAvailable = true;
            break;
        case TTriggerType::ttAtStartup:
            trigger.requireType(VistaType::Boot);
            settings.startWhenAvailable = true;
            break;
        case TTriggerType::ttAtLogon:
            trigger.requireType(VistaType::Logon);
            settings.startWhenAvailable = true;
            break;
        default:  // the four session changes
            trigger.requireType(VistaType::SessionStateChange);
            settings.startWhenAvailable = true;
            break;
    }
    // Triggers without a calendar are read back without a begin date; a record that holds
    // no date keeps the start boundary the trigger has, since "0000-00-00" is no date.
    TDateTime begin = 0;
    if (TryEncodeDate(record_.wBeginYear, record_.wBeginMonth, record_.wBeginDay, begin)) {
        trigger.startBoundary = start;
    }
    switch (type) {
        case TTriggerType::ttOnConnect:
            trigger.stateChange = SessionStateChange::RemoteConnect;
            break;
        case TTriggerType::ttOnDisconnect:
            trigger.stateChange = SessionStateChange::RemoteDisconnect;
            break;
        case TTriggerType::ttOnLock:
            trigger.stateChange = SessionStateChange::SessionLock;
            break;
        case TTriggerType::ttOnUnlock:
            trigger.stateChange = SessionStateChange::SessionUnlock;
            break;
        default:
            break;
    }
    // Relies on the enum order: ttOnConnect and each kind after it are session changes, which,
    // with ttAtLogon, take a user.
    bool takesUser = type == TTriggerType::ttAtLogon || type >= TTriggerType::ttOnConnect;
    // An empty user name keeps the user the trigger already has.
    if (takesUser && !userName_.empty()) {
        trigger.userId = userName_;
    }
    // A time trigger and an idle trigger get no end boundary; one already stored stays.
    bool takesEnd = type != TTriggerType::ttOnce && type != TTriggerType::ttOnIdle;
    if (takesEnd && HasEndDate()) {
        // The end boundary is at 00:00 of the end day.
        trigger.endBoundary =
            boundaryText(record_.wEndYear, record_.wEndMonth, record_.wEndDay, 0, 0);
    }
}

std::string TTrigger::AsString() const {
    // Under 1.0 the text comes from the bound interface; under 2.0 it is built from the 2.0
    // trigger.
    if (!owner_.TaskItem().RunningVistaOrLater()) {
        if (!interface_) {
            throw ETaskError("Task \"" + owner_.TaskItem().Name() + "\" is not activated.");
        }
        return interface_->getTriggerString();
    }
    return vistaDescription(vistaTrigger());
}

std::string TTrigger::vistaDescription(const taskservice::Trigger& trigger) const {
    const platform::Locale& locale = platform::currentLocale();
    DateTimeParts start = DecodeDateTime(
        trigger.startBoundary.empty() ? 0 : ParseVistaDateTime(trigger.startBoundary));
    // Time and date follow the current locale's long-time and short-date formats.
    std::string time = locale.formatLongTime(start.hour, start.minute, start.second);
    std::string date = locale.formatShortDate(start.year, start.month, start.day);
    auto days = [](std::int16_t mask) { return FormatDayList(static_cast<std::uint16_t>(mask)); };
    auto months = [](std::int16_t mask) {
        return FormatMonthList(static_cast<std::uint16_t>(mask));
    };
    switch (trigger.type) {
        case VistaType::Time:
            return fill("At %s on %s", {time, date});
        case VistaType::Daily:
            // An interval of 0 or 1 reads as every day; the weekly interval is treated the same
            // way.
            if (trigger.daysInterval <= 1) {
                return fill("At %s every day", {time});
            }
            return fill("At %s every %d days", {time, std::to_string(trigger.daysInterval)});
        case VistaType::Weekly:
            if (trigger.weeksInterval <= 1) {
                return fill("At %s every %s of every week, starting %s",
                            {time, days(trigger.daysOfWeek), date});
            }
            return fill(
                "At %s every %s of every %d weeks, starting %s",
                {time, days(trigger.daysOfWeek), std::to_string(trigger.weeksInterval), date});
        case VistaType::Monthly:
            // Days of the month are listed as numbers here, while week days and months use the
            // shared formatting helpers.
            return fill("At %s on day %s of month %s, starting %s",
                        {time, dateList(static_cast<std::uint32_t>(trigger.daysOfMonth)),
                         months(trigger.monthsOfYear), date});
        case VistaType::MonthlyDow:
            return fill("Runs at %s on the %s %s of month %s, starting %s",
                        {time, weekList(static_cast<std::uint16_t>(trigger.weeksOfMonth)),
                         days(trigger.daysOfWeek), months(trigger.monthsOfYear), date});
        case VistaType::Idle:
            return "When computer is idle";
        // Registration and Event triggers are described here, though WriteVistaTrigger never sets
        // either kind.
        case VistaType::Registration:
            return "At task creation/modification";
        case VistaType::Boot:
            return "On system startup";
        case VistaType::Logon:
            return "At logon";
        case VistaType::SessionStateChange:
            return sessionText(trigger.stateChange);
        case VistaType::Event:
            return "At event";
    }
    // Reached only by a type value outside the named kinds; its number is shown instead.
    return fill("Trigger %d", {std::to_string(static_cast<int>(trigger.type))});
}

}  // namespace zantrel::scheduler
