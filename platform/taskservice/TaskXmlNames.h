/*
 * Declares the two-way name lookups and the fixed name arrays for Task Scheduler XML; in each
 * array, the index is the bit that name stands for in a mask.
 */
#pragma once

#include <optional>
#include <string_view>

#include "Action.h"
#include "Principal.h"
#include "TaskSettings.h"
#include "Trigger.h"

namespace zantrel::taskservice::xmlnames {

// Element and value names of the Task Scheduler XML schema, both ways.
inline constexpr const char* taskNamespace =
    "http://schemas.microsoft.com/windows/2004/02/mit/task";
// The index is the bit in a day mask, with Sunday at bit 0, as in WeeklyTrigger's field.
inline constexpr const char* dayOfWeek[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};
inline constexpr const char* month[12] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
// Week names by bit: "1" to "4" sit at bits 0 to 3 and "Last" at bit 4, so the fifth week is
// spelled only as Last.
inline constexpr const char* week[5] = {"1", "2", "3", "4", "Last"};

const char* triggerElement(TriggerType type);
std::optional<TriggerType> triggerType(std::string_view element);
const char* actionElement(ActionType type);
std::optional<ActionType> actionType(std::string_view element);
const char* logonTypeText(LogonType type);
std::optional<LogonType> logonType(std::string_view text);
// SYSTEM, LOCAL SERVICE, NETWORK SERVICE by name or SID (a service account principal).
bool isServiceAccount(std::string_view userId);
const char* instancesPolicyText(InstancesPolicy policy);
std::optional<InstancesPolicy> instancesPolicy(std::string_view text);
const char* stateChangeText(SessionStateChange change);
std::optional<SessionStateChange> stateChange(std::string_view text);

}  // namespace zantrel::taskservice::xmlnames
