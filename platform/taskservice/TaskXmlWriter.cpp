/*
 * Serializes a TaskDefinition into task-scheduler XML text with pugixml. writeTaskXml builds a
 * Task root and appends RegistrationInfo, Triggers, Principals, Settings, optional Data and
 * Actions in that fixed order, one writer function per section. The small add helpers turn
 * strings, booleans, numbers and bit masks into child elements; the ...IfSet variant is what keeps
 * empty optional fields out of the output. principalIdFor checks every principal, trigger and
 * action id and picks the principal id, which is written both on the Principal and as the Actions
 * Context. A bad id throws PlatformError InvalidDefinition through refuse, and no text is
 * returned.
 */
#include <pugixml.hpp>

#include <set>
#include <sstream>

#include "PlatformError.h"

#include "TaskXml.h"
#include "TaskXmlNames.h"
#include "XmlChecks.h"

namespace zantrel::taskservice {
namespace {

// Every other add helper ends here; the element is created even when value is empty, giving an
// empty element rather than none.
void addText(pugi::xml_node parent, const char* name, const std::string& value) {
    parent.append_child(name).text().set(value.c_str());
}

// Optional fields go through this, so an unset string leaves no element at all.
void addTextIfSet(pugi::xml_node parent, const char* name, const std::string& value) {
    if (!value.empty()) {
        addText(parent, name, value);
    }
}

void addBool(pugi::xml_node parent, const char* name, bool value) {
    addText(parent, name, value ? "true" : "false");
}

// Takes long so int16 and int32 fields all fit; written as plain decimal.
void addNumber(pugi::xml_node parent, const char* name, long value) {
    addText(parent, name, std::to_string(value));
}

// DaysOfWeek is appended even for mask 0, as an empty element. Bit n adds an element named
// xmlnames::dayOfWeek[n], and bits 7 and up are never read. Example: mask 34 has bits 1 and 5 set,
// so the elements named by entries 1 and 5 are added.
void addDays(pugi::xml_node parent, std::int16_t mask) {
    auto days = parent.append_child("DaysOfWeek");
    for (int bit = 0; bit < 7; ++bit) {
        if ((mask >> bit) & 1) {
            days.append_child(xmlnames::dayOfWeek[bit]);
        }
    }
}

// Same scheme as addDays over bits 0..11, with names from xmlnames::month; Months is always
// appended, and the top four bits are ignored.
void addMonths(pugi::xml_node parent, std::int16_t mask) {
    auto months = parent.append_child("Months");
    for (int bit = 0; bit < 12; ++bit) {
        if ((mask >> bit) & 1) {
            months.append_child(xmlnames::month[bit]);
        }
    }
}

// RegistrationInfo is always present, even when every field is empty and it has no children.
void writeRegistrationInfo(pugi::xml_node task, const RegistrationInfo& info) {
    auto node = task.append_child("RegistrationInfo");
    addTextIfSet(node, "URI", info.uri);
    addTextIfSet(node, "SecurityDescriptor", info.securityDescriptor);
    addTextIfSet(node, "Source", info.source);
    addTextIfSet(node, "Date", info.date);
    addTextIfSet(node, "Author", info.author);
    addTextIfSet(node, "Version", info.version);
    addTextIfSet(node, "Description", info.description);
    addTextIfSet(node, "Documentation", info.documentation);
}

// Only the four calendar kinds get a schedule element; Time and every other kind fall to default
// and add nothing.
void writeCalendar(pugi::xml_node node, const Trigger& trigger) {
    switch (trigger.type) {
        case TriggerType::Daily:
            addNumber(node.append_child("ScheduleByDay"), "DaysInterval", trigger.daysInterval);
            break;
        case TriggerType::Weekly: {
            auto week = node.append_child("ScheduleByWeek");
            addDays(week, trigger.daysOfWeek);
            addNumber(week, "WeeksInterval", trigger.weeksInterval);
            break;
        }
        case TriggerType::Monthly: {
            auto month = node.append_child("ScheduleByMonth");
            auto days = month.append_child("DaysOfMonth");
            // The mask is read as unsigned, and bit n becomes Day n+1. Bit 31 is never read.
            // Example: daysOfMonth 5 gives Day 1 and Day 3.
            for (int bit = 0; bit < 31; ++bit) {
                if ((static_cast<std::uint32_t>(trigger.daysOfMonth) >> bit) & 1u) {
                    addNumber(days, "Day", bit + 1);
                }
            }
            // "Last" is written after the numbered days, inside the same DaysOfMonth element.
            if (trigger.runOnLastDayOfMonth) {
                addText(days, "Day", "Last");
            }
            addMonths(month, trigger.monthsOfYear);
            break;
        }
        case TriggerType::MonthlyDow: {
            auto month = node.append_child("ScheduleByMonthDayOfWeek");
            auto weeks = month.append_child("Weeks");
            // Unlike days and months, weeks are Week elements whose text, not element name, comes
            // from xmlnames::week.
            for (int bit = 0; bit < 5; ++bit) {
                if ((trigger.weeksOfMonth >> bit) & 1) {
                    addText(weeks, "Week", xmlnames::week[bit]);
                }
            }
            addDays(month, trigger.daysOfWeek);
            addMonths(month, trigger.monthsOfYear);
            break;
        }
        default:
            break;
    }
}

// The element name comes from the trigger type. The id attribute is added only when set, while
// Enabled is always written.
void writeTrigger(pugi::xml_node triggers, const Trigger& trigger) {
    auto node = triggers.append_child(xmlnames::triggerElement(trigger.type));
    if (!trigger.id.empty()) {
        node.append_attribute("id").set_value(trigger.id.c_str());
    }
    addBool(node, "Enabled", trigger.enabled);
    addTextIfSet(node, "StartBoundary", trigger.startBoundary);
    addTextIfSet(node, "EndBoundary", trigger.endBoundary);
    const RepetitionPattern& repetition = trigger.repetition;
    if (!repetition.interval.empty()) {  // the schema requires it; without it nothing repeats
        // Duration is left out when empty, but StopAtDurationEnd is always written once Repetition
        // exists.
        auto node2 = node.append_child("Repetition");
        addTextIfSet(node2, "Interval", repetition.interval);
        addTextIfSet(node2, "Duration", repetition.duration);
        addBool(node2, "StopAtDurationEnd", repetition.stopAtDurationEnd);
    }
    addTextIfSet(node, "ExecutionTimeLimit", trigger.executionTimeLimit);
    // Only the fields belonging to this trigger's kind are written; values left in other kinds'
    // fields are ignored.
    switch (trigger.type) {
        case TriggerType::Time:
        case TriggerType::Daily:
        case TriggerType::Weekly:
        case TriggerType::Monthly:
        case TriggerType::MonthlyDow:
            addTextIfSet(node, "RandomDelay", trigger.randomDelay);
            writeCalendar(node, trigger);
            break;
        case TriggerType::Logon:
            addTextIfSet(node, "UserId", trigger.userId);
            addTextIfSet(node, "Delay", trigger.delay);
            break;
        case TriggerType::SessionStateChange:
            addTextIfSet(node, "UserId", trigger.userId);
            addTextIfSet(node, "Delay", trigger.delay);
            // None writes no StateChange element.
            if (trigger.stateChange != SessionStateChange::None) {
                addText(node, "StateChange", xmlnames::stateChangeText(trigger.stateChange));
            }
            break;
        case TriggerType::Event:
            addTextIfSet(node, "Subscription", trigger.subscription);
            addTextIfSet(node, "Delay", trigger.delay);
            break;
        case TriggerType::Boot:
        case TriggerType::Registration:
            addTextIfSet(node, "Delay", trigger.delay);
            break;
        case TriggerType::Idle:
            break;
    }
}

// Exactly one Principal is written, under its id from principalIdFor. RunLevel is always present,
// and every value except Highest becomes LeastPrivilege.
void writePrincipal(pugi::xml_node task, const Principal& principal, const std::string& id) {
    auto node = task.append_child("Principals").append_child("Principal");
    node.append_attribute("id").set_value(id.c_str());
    addTextIfSet(node, "DisplayName", principal.displayName);
    addTextIfSet(node, "UserId", principal.userId);
    // Group and service-account principals have no LogonType in the schema: their ids say it.
    if (principal.logonType != LogonType::None && principal.logonType != LogonType::Group &&
        principal.logonType != LogonType::ServiceAccount) {
        addText(node, "LogonType", xmlnames::logonTypeText(principal.logonType));
    }
    addTextIfSet(node, "GroupId", principal.groupId);
    addText(node, "RunLevel",
            principal.runLevel == RunLevel::Highest ? "HighestAvailable" : "LeastPrivilege");
}

// Most booleans are always written, so the defaults of TaskSettings appear explicitly in the XML.
// IdleSettings is also always appended, even with only its two booleans.
void writeSettings(pugi::xml_node task, const TaskSettings& settings) {
    auto node = task.append_child("Settings");
    addBool(node, "AllowStartOnDemand", settings.allowDemandStart);
    // The schema requires both; one without the other restarts nothing.
    if (!settings.restartInterval.empty() && settings.restartCount > 0) {
        auto restart = node.append_child("RestartOnFailure");
        addText(restart, "Interval", settings.restartInterval);
        addNumber(restart, "Count", settings.restartCount);
    }
    // Always written, whatever the policy value.
    addText(node, "MultipleInstancesPolicy",
            xmlnames::instancesPolicyText(settings.multipleInstances));
    addBool(node, "DisallowStartIfOnBatteries", settings.disallowStartIfOnBatteries);
    addBool(node, "StopIfGoingOnBatteries", settings.stopIfGoingOnBatteries);
    addBool(node, "AllowHardTerminate", settings.allowHardTerminate);
    addBool(node, "StartWhenAvailable", settings.startWhenAvailable);
    addBool(node, "RunOnlyIfNetworkAvailable", settings.runOnlyIfNetworkAvailable);
    auto idle = node.append_child("IdleSettings");
    addTextIfSet(idle, "Duration", settings.idleSettings.idleDuration);
    addTextIfSet(idle, "WaitTimeout", settings.idleSettings.waitTimeout);
    addBool(idle, "StopOnIdleEnd", settings.idleSettings.stopOnIdleEnd);
    addBool(idle, "RestartOnIdle", settings.idleSettings.restartOnIdle);
    addBool(node, "Enabled", settings.enabled);
    addBool(node, "Hidden", settings.hidden);
    addBool(node, "RunOnlyIfIdle", settings.runOnlyIfIdle);
    addBool(node, "WakeToRun", settings.wakeToRun);
    addTextIfSet(node, "ExecutionTimeLimit", settings.executionTimeLimit);
    addTextIfSet(node, "DeleteExpiredTaskAfter", settings.deleteExpiredTaskAfter);
    // Priority is always written, including 0.
    addNumber(node, "Priority", settings.priority);
    // These two optionals are written only when engaged. writeTaskXml uses the same two tests to
    // choose the schema version, so the two places must stay in step.
    if (settings.useUnifiedSchedulingEngine) {
        addBool(node, "UseUnifiedSchedulingEngine", *settings.useUnifiedSchedulingEngine);
    }
    if (settings.disallowStartOnRemoteAppSession) {
        addBool(node, "DisallowStartOnRemoteAppSession", *settings.disallowStartOnRemoteAppSession);
    }
}

// Command and ClassId use addText, so they appear even when empty; the other fields are optional.
void writeAction(pugi::xml_node actions, const Action& action) {
    auto node = actions.append_child(xmlnames::actionElement(action.type));
    if (!action.id.empty()) {
        node.append_attribute("id").set_value(action.id.c_str());
    }
    switch (action.type) {
        case ActionType::Exec:
            addText(node, "Command", action.path);
            addTextIfSet(node, "Arguments", action.arguments);
            addTextIfSet(node, "WorkingDirectory", action.workingDirectory);
            break;
        case ActionType::ComHandler:
            addText(node, "ClassId", action.classId);
            addTextIfSet(node, "Data", action.data);
            break;
        case ActionType::SendEmail:
            addTextIfSet(node, "Server", action.server);
            addTextIfSet(node, "Subject", action.subject);
            addTextIfSet(node, "To", action.to);
            addTextIfSet(node, "Cc", action.cc);
            addTextIfSet(node, "Bcc", action.bcc);
            addTextIfSet(node, "ReplyTo", action.replyTo);
            addTextIfSet(node, "From", action.from);
            addTextIfSet(node, "Body", action.body);
            break;
        case ActionType::ShowMessage:
            addTextIfSet(node, "Title", action.title);
            addTextIfSet(node, "Body", action.messageBody);
            break;
    }
}

// Every id check here fails through this, with the InvalidDefinition code and a common message
// prefix.
[[noreturn]] void refuse(const std::string& problem) {
    throw platform::PlatformError(platform::ErrorCode::InvalidDefinition,
                                  "Invalid task definition: " + problem);
}

// The principal's id as written: the schema keys principals by id, so one without gets a
// generated id no trigger or action uses. Ids must be XML names, unique in the task.
std::string principalIdFor(const TaskDefinition& definition) {
    // Collects each non-empty id of the principal, the triggers and the actions, so a clash
    // between any two of them is caught.
    std::set<std::string> used;
    // Empty ids are skipped, so any number of items may go without one. A failed set insert means
    // the id was seen before.
    auto use = [&used](const std::string& id, const std::string& what) {
        if (id.empty()) {
            return;
        }
        if (!isXmlId(id)) {
            refuse("the id \"" + id + "\" of " + what + " is not an XML name");
        }
        if (!used.insert(id).second) {
            refuse("the id \"" + id + "\" is used twice");
        }
    };
    use(definition.principal.id, "the principal");
    // Counts are 1-based and restart for actions, so messages read "trigger 2" and "action 2"
    // separately.
    int index = 0;
    for (const auto& trigger : definition.triggers.all()) {
        use(trigger.id, "trigger " + std::to_string(++index));
    }
    index = 0;
    for (const auto& action : definition.actions.all()) {
        use(action.id, "action " + std::to_string(++index));
    }
    // An explicit principal id is returned unchanged once it has passed the checks above.
    if (!definition.principal.id.empty()) {
        return definition.principal.id;
    }
    // Tries "Author", then "Author2", "Author3", and so on, taking the first one not used.
    // Example: if a trigger has id "Author" and an action "Author2", the result is "Author3".
    std::string id = "Author";
    for (int number = 2; used.contains(id); ++number) {
        id = "Author" + std::to_string(number);
    }
    return id;
}

}  // namespace

// Builds the whole document in memory and returns it only after every section is written. A throw
// from principalIdFor leaves nothing behind but the discarded local document.
std::string writeTaskXml(const TaskDefinition& definition) {
    pugi::xml_document document;
    auto declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    auto task = document.append_child("Task");
    // 1.2 holds everything but the two later switches; name the version that has them.
    const TaskSettings& settings = definition.settings;
    // Tests whether the optionals are engaged, not their values; either one set to false still
    // selects 1.6.
    bool later = settings.useUnifiedSchedulingEngine || settings.disallowStartOnRemoteAppSession;
    task.append_attribute("version").set_value(later ? "1.6" : "1.2");
    task.append_attribute("xmlns").set_value(xmlnames::taskNamespace);
    writeRegistrationInfo(task, definition.registrationInfo);
    auto triggers = task.append_child("Triggers");
    // Triggers is always appended, and stays empty when the definition has none.
    for (const auto& trigger : definition.triggers.all()) {
        writeTrigger(triggers, trigger);
    }
    // Runs after the triggers are written, so an invalid id throws with the document half built;
    // it is simply dropped.
    std::string principalId = principalIdFor(definition);
    writePrincipal(task, definition.principal, principalId);
    writeSettings(task, definition.settings);
    // Data, when set, sits between Settings and Actions.
    addTextIfSet(task, "Data", definition.data);
    auto actions = task.append_child("Actions");
    // The one principal is the only context there is; the schema wants Context to name it.
    actions.append_attribute("Context").set_value(principalId.c_str());
    for (const auto& action : definition.actions.all()) {
        writeAction(actions, action);
    }
    std::ostringstream out;
    // Indented with two spaces, UTF-8; the returned string starts with the XML declaration.
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

}  // namespace zantrel::taskservice
