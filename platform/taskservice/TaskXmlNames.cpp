/*
 * Translates enum values to and from the names used in Task Scheduler XML through small pair
 * tables searched front to back. Lookups by value return the first name listed, and fall back to
 * the table's first name for a value that is not listed. Lookups by name return the first value
 * listed, or nothing. Names match exactly and case matters, except in isServiceAccount, which
 * compares account names and SIDs ignoring case.
 */
#include "TaskXmlNames.h"

#include <algorithm>
#include <cctype>

#include <utility>

namespace zantrel::taskservice::xmlnames {
namespace {

// A linear scan. For example, a TriggerType missing from the table would come back as
// "TimeTrigger", never as null.
template <typename Value, std::size_t N>
const char* nameOf(const std::pair<Value, const char*> (&table)[N], Value value) {
    for (const auto& [candidate, name] : table) {
        if (candidate == value) {
            return name;
        }
    }
    return table[0].second;
}

// Returns the earliest entry whose name equals the text, so where several values share a name only
// the first of them can come back.
template <typename Value, std::size_t N>
std::optional<Value> valueOf(const std::pair<Value, const char*> (&table)[N],
                             std::string_view name) {
    for (const auto& [value, candidate] : table) {
        if (name == candidate) {
            return value;
        }
    }
    return std::nullopt;
}

// The four calendar kinds share one element, so triggerType("CalendarTrigger") yields
// TriggerType::Daily; the schedule inside the element, not its name, tells them apart.
const std::pair<TriggerType, const char*> triggers[] = {
    {TriggerType::Time, "TimeTrigger"},
    {TriggerType::Daily, "CalendarTrigger"},
    {TriggerType::Weekly, "CalendarTrigger"},
    {TriggerType::Monthly, "CalendarTrigger"},
    {TriggerType::MonthlyDow, "CalendarTrigger"},
    {TriggerType::Idle, "IdleTrigger"},
    {TriggerType::Boot, "BootTrigger"},
    {TriggerType::Logon, "LogonTrigger"},
    {TriggerType::SessionStateChange, "SessionStateChangeTrigger"},
    {TriggerType::Event, "EventTrigger"},
    {TriggerType::Registration, "RegistrationTrigger"},
};

const std::pair<ActionType, const char*> actions[] = {
    {ActionType::Exec, "Exec"},
    {ActionType::ComHandler, "ComHandler"},
    {ActionType::SendEmail, "SendEmail"},
    {ActionType::ShowMessage, "ShowMessage"},
};

const std::pair<LogonType, const char*> logonTypes[] = {
    {LogonType::Password, "Password"},
    {LogonType::S4U, "S4U"},
    {LogonType::InteractiveToken, "InteractiveToken"},
    {LogonType::Group, "Group"},
    {LogonType::ServiceAccount, "ServiceAccount"},
    {LogonType::InteractiveTokenOrPassword, "InteractiveTokenOrPassword"},
};

const std::pair<InstancesPolicy, const char*> policies[] = {
    {InstancesPolicy::IgnoreNew, "IgnoreNew"},
    {InstancesPolicy::Parallel, "Parallel"},
    {InstancesPolicy::Queue, "Queue"},
    {InstancesPolicy::StopExisting, "StopExisting"},
};

// SessionStateChange::None has no entry, so stateChange never returns it and stateChangeText gives
// "SessionUnlock" for it.
const std::pair<SessionStateChange, const char*> stateChanges[] = {
    {SessionStateChange::SessionUnlock, "SessionUnlock"},
    {SessionStateChange::ConsoleConnect, "ConsoleConnect"},
    {SessionStateChange::ConsoleDisconnect, "ConsoleDisconnect"},
    {SessionStateChange::RemoteConnect, "RemoteConnect"},
    {SessionStateChange::RemoteDisconnect, "RemoteDisconnect"},
    {SessionStateChange::SessionLock, "SessionLock"},
};

}  // namespace

const char* triggerElement(TriggerType type) {
    return nameOf(triggers, type);
}
std::optional<TriggerType> triggerType(std::string_view element) {
    return valueOf(triggers, element);
}
const char* actionElement(ActionType type) {
    return nameOf(actions, type);
}
std::optional<ActionType> actionType(std::string_view element) {
    return valueOf(actions, element);
}
const char* logonTypeText(LogonType type) {
    return nameOf(logonTypes, type);
}
std::optional<LogonType> logonType(std::string_view text) {
    return valueOf(logonTypes, text);
}
// Each byte is cast to unsigned char before std::toupper, so bytes above 127 never reach it as
// negative values.
bool isServiceAccount(std::string_view userId) {
    static constexpr std::string_view kAccounts[] = {"SYSTEM",
                                                     "NT AUTHORITY\\SYSTEM",
                                                     "S-1-5-18",
                                                     "LOCAL SERVICE",
                                                     "S-1-5-19",
                                                     "NT AUTHORITY\\LOCAL SERVICE",
                                                     "NETWORK SERVICE",
                                                     "S-1-5-20",
                                                     "NT AUTHORITY\\NETWORK SERVICE"};
    for (auto account : kAccounts) {
        // The length test comes first because std::equal with three iterators reads as many
        // characters of userId as the account has. With lengths equal, "nt authority\\system"
        // matches but "SYSTEM " does not.
        if (account.size() == userId.size() &&
            std::equal(account.begin(), account.end(), userId.begin(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) ==
                       std::toupper(static_cast<unsigned char>(b));
            })) {
            return true;
        }
    }
    return false;
}
const char* instancesPolicyText(InstancesPolicy policy) {
    return nameOf(policies, policy);
}
std::optional<InstancesPolicy> instancesPolicy(std::string_view text) {
    return valueOf(policies, text);
}
const char* stateChangeText(SessionStateChange change) {
    return nameOf(stateChanges, change);
}
std::optional<SessionStateChange> stateChange(std::string_view text) {
    return valueOf(stateChanges, text);
}

}  // namespace zantrel::taskservice::xmlnames
