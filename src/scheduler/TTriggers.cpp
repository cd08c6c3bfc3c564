/*
 * Keeps the triggers of one task item as TTrigger objects and mirrors them to the scheduler object
 * of the running generation: a 1.0 work item, whose triggers are bound by shared pointer, or a 2.0
 * definition, whose triggers are bound by their 1-based position. InitTriggers rebuilds the items
 * from the scheduler object, Add, Delete and Clear change both sides together, and UpdateTriggers
 * pushes each item's record back. Items are owned through unique_ptr, so a reference from Items or
 * Add stays valid until that item is erased or the collection is cleared or rebuilt.
 */
#include "TTriggers.h"

#include <optional>

#include "PlatformError.h"
#include "SchedulerErrors.h"
#include "TTaskItem.h"
#include "TTrigger.h"
#include "TaskDefinition.h"
#include "WorkItem.h"
#include "WorkItemTrigger.h"

namespace zantrel::scheduler {
namespace {

using taskservice::TriggerType;

// The definition's trigger kind that Add creates for a type; nullopt for ttUnknown.
std::optional<TriggerType> vistaTypeOf(TTriggerType type) {
    // Each schedule type gets its own kind, but all four session types share SessionStateChange,
    // so the kind alone cannot tell them apart again; ttUnknown leaves the switch and gives
    // nullopt.
    switch (type) {
        case TTriggerType::ttOnce:
            return TriggerType::Time;
        case TTriggerType::ttDaily:
            return TriggerType::Daily;
        case TTriggerType::ttWeekly:
            return TriggerType::Weekly;
        case TTriggerType::ttMonthlyDate:
            return TriggerType::Monthly;
        case TTriggerType::ttMonthlyDow:
            return TriggerType::MonthlyDow;
        case TTriggerType::ttOnIdle:
            return TriggerType::Idle;
        case TTriggerType::ttAtStartup:
            return TriggerType::Boot;
        case TTriggerType::ttAtLogon:
            return TriggerType::Logon;
        case TTriggerType::ttOnConnect:
        case TTriggerType::ttOnDisconnect:
        case TTriggerType::ttOnLock:
        case TTriggerType::ttOnUnlock:
            return TriggerType::SessionStateChange;
        case TTriggerType::ttUnknown:
            break;
    }
    return std::nullopt;
}

// The type a trigger of the definition is read back as; session, event and registration
// triggers are ttUnknown.
TTriggerType typeOfVista(TriggerType type) {
    // Only the eight kinds that Add creates for calendar, idle, boot and logon types map back; a
    // ttOnLock trigger added under 2.0 therefore reads back as ttUnknown after InitTriggers.
    switch (type) {
        case TriggerType::Time:
            return TTriggerType::ttOnce;
        case TriggerType::Daily:
            return TTriggerType::ttDaily;
        case TriggerType::Weekly:
            return TTriggerType::ttWeekly;
        case TriggerType::Monthly:
            return TTriggerType::ttMonthlyDate;
        case TriggerType::MonthlyDow:
            return TTriggerType::ttMonthlyDow;
        case TriggerType::Idle:
            return TTriggerType::ttOnIdle;
        case TriggerType::Boot:
            return TTriggerType::ttAtStartup;
        case TriggerType::Logon:
            return TTriggerType::ttAtLogon;
        default:
            return TTriggerType::ttUnknown;
    }
}

}  // namespace

TTriggers::TTriggers(TTaskItem& taskItem) : taskItem_(taskItem) {}

TTriggers::~TTriggers() = default;

void TTriggers::checkIndex(int index) const {
    // Negative and past-the-end indices both throw; with Count() 3 the valid indices are 0 to 2.
    if (index < 0 || index >= Count()) {
        throw ETriggerError("Trigger index out of bounds (" + std::to_string(index) + ")");
    }
}

TTrigger& TTriggers::Items(int index) const {
    checkIndex(index);
    return *items_[static_cast<std::size_t>(index)];
}

TTrigger& TTriggers::append() {
    // The item keeps a reference to this collection, and the unique_ptr keeps the item's address
    // fixed when the vector grows.
    items_.push_back(std::make_unique<TTrigger>(*this));
    return *items_.back();
}

TTrigger* TTriggers::Add(TTriggerType type) {
    // Under 1.0 the type is not checked, so ttUnknown still creates a work item trigger and an
    // item.
    if (!taskItem_.RunningVistaOrLater()) {
        std::shared_ptr<taskservice::WorkItemTrigger> trigger =
            taskItem_.RequireWorkItem().createTrigger();
        TTrigger& item = append();
        item.BindWorkItemTrigger(std::move(trigger));
        item.SetTriggerType(type);
        return &item;
    }
    std::optional<TriggerType> vistaType = vistaTypeOf(type);
    if (!vistaType) {
        return nullptr;
    }
    taskservice::TaskDefinition& definition = taskItem_.RequireDefinition();
    definition.triggers.create(*vistaType);
    TTrigger& item = append();
    // The new trigger is taken as the last of the definition, so its 1-based index is the new
    // count: with two triggers already there, the new one is bound to 3.
    item.BindVistaTrigger(definition.triggers.count());
    item.SetTriggerType(type);
    return &item;
}

void TTriggers::Delete(int index) {
    // The index is checked before the generation, so an out-of-range index throws ETriggerError
    // under 2.0 as well.
    checkIndex(index);
    if (taskItem_.RunningVistaOrLater()) {
        throw platform::PlatformError(
            platform::ErrorCode::NoInterface,
            "Task \"" + taskItem_.Name() + "\": single triggers are deleted only in work items");
    }
    // The scheduler's trigger is deleted first and the item erased after it, keeping item i paired
    // with work item trigger i.
    taskItem_.RequireWorkItem().deleteTrigger(static_cast<std::uint16_t>(index));
    items_.erase(items_.begin() + index);
}

void TTriggers::Clear() {
    if (taskItem_.RunningVistaOrLater()) {
        taskservice::TaskDefinition& definition = taskItem_.RequireDefinition();
        // Removing from the last index down keeps every index still to be removed valid, since a
        // removal shifts the later triggers down.
        for (int index = definition.triggers.count(); index >= 1; --index) {
            definition.triggers.remove(index);
        }
    } else {
        taskservice::WorkItem& workItem = taskItem_.RequireWorkItem();
        // The count comes from the items, which match the work item's triggers after InitTriggers.
        for (int index = Count() - 1; index >= 0; --index) {
            workItem.deleteTrigger(static_cast<std::uint16_t>(index));
        }
    }
    items_.clear();
}

void TTriggers::InitTriggers() {
    // Emptied first, so a repeated call rebuilds the items instead of appending duplicates.
    items_.clear();
    if (!taskItem_.RunningVistaOrLater()) {
        taskservice::WorkItem& workItem = taskItem_.RequireWorkItem();
        for (std::uint16_t index = 0; index < workItem.getTriggerCount(); ++index) {
            std::shared_ptr<taskservice::WorkItemTrigger> trigger = workItem.getTrigger(index);
            TTrigger& item = append();
            // The item's record is a copy of the work item trigger's record, so later edits stay
            // local until UpdateTrigger.
            item.Record() = trigger->getTrigger();
            item.BindWorkItemTrigger(std::move(trigger));
        }
        return;
    }
    taskservice::TaskDefinition& definition = taskItem_.RequireDefinition();
    for (int index = 1; index <= definition.triggers.count(); ++index) {
        const taskservice::Trigger& trigger = definition.triggers.item(index);
        TTrigger& item = append();
        // Definition triggers are numbered from 1, as the loop counts them.
        item.BindVistaTrigger(index);
        TTriggerType type = typeOfVista(trigger.type);
        item.SetTriggerType(type);
        taskservice::TriggerTypeUnion& details = item.Record().Type;
        // Only the four calendar types carry details; every other type leaves the details as the
        // new item has them.
        switch (type) {
            case TTriggerType::ttDaily:
                // The definition's values are narrowed to the record's 16-bit fields; only the
                // days-of-month mask keeps 32 bits.
                details.Daily.DaysInterval = static_cast<std::uint16_t>(trigger.daysInterval);
                break;
            case TTriggerType::ttWeekly:
                details.Weekly.WeeksInterval = static_cast<std::uint16_t>(trigger.weeksInterval);
                details.Weekly.rgfDaysOfTheWeek = static_cast<std::uint16_t>(trigger.daysOfWeek);
                break;
            case TTriggerType::ttMonthlyDate:
                details.MonthlyDate.rgfDays = static_cast<std::uint32_t>(trigger.daysOfMonth);
                details.MonthlyDate.rgfMonths = static_cast<std::uint16_t>(trigger.monthsOfYear);
                break;
            case TTriggerType::ttMonthlyDow:
                details.MonthlyDOW.rgfDaysOfTheWeek =
                    static_cast<std::uint16_t>(trigger.daysOfWeek);
                details.MonthlyDOW.wWhichWeek = static_cast<std::uint16_t>(trigger.weeksOfMonth);
                details.MonthlyDOW.rgfMonths = static_cast<std::uint16_t>(trigger.monthsOfYear);
                break;
            default:
                break;
        }
        // One start boundary serves both values: ttOnce to ttMonthlyDow take it as begin date and
        // start time, the others as start time only; ttUnknown lies past ttMonthlyDow, so it gets
        // no begin date.
        TDateTime start = item.GetStartVistaDateTime();
        bool hasCalendar = type <= TTriggerType::ttMonthlyDow;
        if (hasCalendar) {
            item.SetBeginDate(start);
        }
        item.SetStartTime(start);
    }
}

void TTriggers::UpdateTriggers() {
    // The generation is read once, so every item is written back the same way.
    bool vista = taskItem_.RunningVistaOrLater();
    for (const std::unique_ptr<TTrigger>& item : items_) {
        if (vista) {
            item->WriteVistaTrigger();
        } else {
            item->UpdateTrigger();
        }
    }
}

void TTriggers::GetTriggerStrings(std::vector<std::string>& strings) {
    strings.clear();
    // One trigger gets no number; three triggers give "1. ...", "2. ..." and "3. ...".
    if (items_.empty()) {
        strings.push_back("<Task not scheduled>");
    } else if (items_.size() == 1) {
        strings.push_back(items_.front()->AsString());
    } else {
        for (std::size_t index = 0; index < items_.size(); ++index) {
            strings.push_back(std::to_string(index + 1) + ". " + items_[index]->AsString());
        }
    }
}

}  // namespace zantrel::scheduler
