/*
 * Parses a Task Scheduler XML document into a TaskDefinition, throwing PlatformError
 * InvalidDefinition at the first problem, so no partial result ever escapes. readTaskXml checks
 * the text with strictXmlText, parses it with pugixml, rejects repeated attributes, checks the
 * root and its namespace, then passes the root to Reader::task. Reader enforces the schema as
 * nested maps from child element name to handler lambda, dispatched by children(). Leaf readers
 * such as number and duration validate one value and report through fail, which names the
 * element's path.
 */
#include <pugixml.hpp>

#include <charconv>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "DateTimeText.h"
#include "DurationText.h"
#include "PlatformError.h"
#include "SecureFiles.h"
#include "TaskXml.h"
#include "TaskXmlNames.h"
#include "XmlChecks.h"

namespace zantrel::taskservice {
namespace {

using platform::ErrorCode;
using platform::PlatformError;

// Checked before each trigger or action is added, so the 49th trigger or 33rd action fails; the
// error texts repeat these numbers as literals.
constexpr int kMaxTriggers = 48;
constexpr int kMaxActions = 32;

// Reads one document; every complaint names the source and the element's path.
class Reader {
  public:
    // Holds a reference, not a copy, so the string passed in must outlive the reader; readTaskXml
    // keeps both in one scope.
    explicit Reader(const std::string& source) : source_(source) {}

    // Builds the path by walking up while the node is an element, stopping at the document node. A
    // DaysInterval in a daily schedule reads
    // /Task/Triggers/CalendarTrigger/ScheduleByDay/DaysInterval, and a null node gives an empty
    // path. Being noreturn lets value readers end on the call.
    [[noreturn]] void fail(pugi::xml_node node, const std::string& problem) const {
        std::string path;
        for (auto at = node; at && at.type() == pugi::node_element; at = at.parent()) {
            path = "/" + std::string(at.name()) + path;
        }
        throw PlatformError(ErrorCode::InvalidDefinition, "Invalid task definition in " + source_ +
                                                              ": element " + path + ": " + problem);
    }

    using Handler = std::function<void(pugi::xml_node)>;
    // Calls the handler of each child element; any other child element is an error, and
    // so is text where elements belong.
    void children(pugi::xml_node node, const std::map<std::string, Handler>& handlers) const {
        // Only PCDATA and CDATA are checked for text, and any other non-element node is skipped. A
        // repeated child element runs its handler again, so scalar fields keep the last value
        // while bit masks gather all of them.
        for (auto child : node.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                std::string_view text = child.value();
                if (text.find_first_not_of(" \t\r\n") != std::string_view::npos) {
                    fail(node, "unexpected text");
                }
                continue;
            }
            if (child.type() != pugi::node_element) {
                continue;
            }
            auto handler = handlers.find(child.name());
            if (handler == handlers.end()) {
                fail(child, "unknown element");
            }
            handler->second(child);
        }
    }

    // Any element child is refused, so a leaf holds text only; pugixml's text() returns its first
    // text child, or an empty string for an empty element.
    std::string text(pugi::xml_node node) const {
        for (auto child : node.children()) {
            if (child.type() == pugi::node_element) {
                fail(child, "unknown element");
            }
        }
        return node.text().get();
    }

    // Only the four exact spellings pass: case matters and no blanks are trimmed, so "True" or "
    // true" fails.
    bool boolean(pugi::xml_node node) const {
        std::string value = text(node);
        if (value == "true" || value == "1") {
            return true;
        }
        if (value == "false" || value == "0") {
            return false;
        }
        fail(node, "\"" + value + "\" is not true or false");
    }

    // std::from_chars takes an optional minus but no plus sign or leading blanks. The end check
    // refuses trailing characters such as "12a", and a value too large for long fails as out of
    // range. Both bounds are inclusive: number(m, 1, 365) accepts "365" and refuses "0".
    long number(pugi::xml_node node, long low, long high) const {
        std::string value = text(node);
        long result = 0;
        auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), result);
        if (error != std::errc() || end != value.data() + value.size() || result < low ||
            result > high) {
            fail(node, "\"" + value + "\" is not a number from " + std::to_string(low) + " to " +
                           std::to_string(high));
        }
        return result;
    }

    // Once parseDuration accepts the text, it is returned as written, not in a normalized form;
    // boundary does the same for dates.
    std::string duration(pugi::xml_node node) const {
        std::string value = text(node);
        if (!parseDuration(value)) {
            fail(node, "\"" + value + "\" is not a duration");
        }
        return value;
    }

    std::string boundary(pugi::xml_node node) const {
        std::string value = text(node);
        if (!parseBoundary(value)) {
            fail(node, "\"" + value + "\" is not a date and time");
        }
        return value;
    }

    // The lookup is one of the xmlnames functions, which match names exactly, so "queue" is not
    // accepted for Queue.
    template <typename Value>
    Value named(pugi::xml_node node, std::optional<Value> (*lookup)(std::string_view)) const {
        std::string value = text(node);
        auto result = lookup(value);
        if (!result) {
            fail(node, "unknown value \"" + value + "\"");
        }
        return *result;
    }

    // Sets bit i for the element named dayOfWeek[i], so Monday and Friday give 2 | 32 = 34.
    // Repeated or absent days do no harm, and an empty DaysOfWeek yields 0.
    std::int16_t dayMask(pugi::xml_node node) const {
        std::int16_t mask = 0;
        std::map<std::string, Handler> handlers;
        for (int bit = 0; bit < 7; ++bit) {
            handlers[xmlnames::dayOfWeek[bit]] = [&mask, bit](pugi::xml_node) {
                mask = static_cast<std::int16_t>(mask | (1 << bit));
            };
        }
        children(node, handlers);
        return mask;
    }

    // Uses the same scheme over twelve names; all months give 0x0FFF, which fits in the signed
    // 16-bit result.
    std::int16_t monthMask(pugi::xml_node node) const {
        std::int16_t mask = 0;
        std::map<std::string, Handler> handlers;
        for (int bit = 0; bit < 12; ++bit) {
            handlers[xmlnames::month[bit]] = [&mask, bit](pugi::xml_node) {
                mask = static_cast<std::int16_t>(mask | (1 << bit));
            };
        }
        children(node, handlers);
        return mask;
    }

    // The caller sets trigger.type to Time first, and calendar treats Time as "no schedule yet".
    // So setType fails on a second schedule element, even the same kind twice, and the check after
    // the loop fails when none was given.
    void calendar(pugi::xml_node node, Trigger& trigger) const {
        auto setType = [&](pugi::xml_node at, TriggerType type) {
            if (trigger.type != TriggerType::Time) {
                fail(at, "a calendar trigger has one schedule");
            }
            trigger.type = type;
        };
        std::map<std::string, Handler> handlers = commonTrigger(trigger);
        // RandomDelay is added here because commonTrigger lacks it; only time and calendar
        // triggers accept it.
        handlers["RandomDelay"] = [&](pugi::xml_node n) { trigger.randomDelay = duration(n); };
        handlers["ScheduleByDay"] = [&](pugi::xml_node n) {
            setType(n, TriggerType::Daily);
            children(n, {{"DaysInterval", [&](pugi::xml_node m) {
                              trigger.daysInterval = static_cast<std::int16_t>(number(m, 1, 365));
                          }}});
        };
        handlers["ScheduleByWeek"] = [&](pugi::xml_node n) {
            setType(n, TriggerType::Weekly);
            children(n, {{"DaysOfWeek", [&](pugi::xml_node m) { trigger.daysOfWeek = dayMask(m); }},
                         {"WeeksInterval", [&](pugi::xml_node m) {
                              trigger.weeksInterval = static_cast<std::int16_t>(number(m, 1, 52));
                          }}});
        };
        handlers["ScheduleByMonth"] = [&](pugi::xml_node n) {
            setType(n, TriggerType::Monthly);
            children(
                n, {{"DaysOfMonth",
                     [&](pugi::xml_node m) {
                         children(m, {{"Day", [&](pugi::xml_node d) {
                                           // A Day is either "Last", which sets a separate flag,
                                           // or 1 to 31 at bit day - 1, so day 31 sets bit 30. The
                                           // OR is done in unsigned 32 bits and cast back to the
                                           // signed field.
                                           if (text(d) == "Last") {
                                               trigger.runOnLastDayOfMonth = true;
                                           } else {
                                               long day = number(d, 1, 31);
                                               trigger.daysOfMonth = static_cast<std::int32_t>(
                                                   static_cast<std::uint32_t>(trigger.daysOfMonth) |
                                                   (1u << (day - 1)));
                                           }
                                       }}});
                     }},
                    {"Months", [&](pugi::xml_node m) { trigger.monthsOfYear = monthMask(m); }}});
        };
        handlers["ScheduleByMonthDayOfWeek"] = [&](pugi::xml_node n) {
            setType(n, TriggerType::MonthlyDow);
            children(n,
                     {{"Weeks",
                       [&](pugi::xml_node m) {
                           children(m, {{"Week", [&](pugi::xml_node w) {
                                             std::string value = text(w);
                                             // "Last" maps to bit 4 and "1" to "4" map to bits 0
                                             // to 3, so "2" adds 2 and "Last" adds 16; "5" is
                                             // refused by the range.
                                             int bit = value == "Last"
                                                           ? 4
                                                           : static_cast<int>(number(w, 1, 4)) - 1;
                                             trigger.weeksOfMonth = static_cast<std::int16_t>(
                                                 trigger.weeksOfMonth | (1 << bit));
                                         }}});
                       }},
                      {"DaysOfWeek", [&](pugi::xml_node m) { trigger.daysOfWeek = dayMask(m); }},
                      {"Months", [&](pugi::xml_node m) { trigger.monthsOfYear = monthMask(m); }}});
        };
        children(node, handlers);
        if (trigger.type == TriggerType::Time) {
            fail(node, "a calendar trigger needs a schedule");
        }
        if (trigger.startBoundary.empty()) {
            fail(node, "StartBoundary is missing");
        }
    }

    // The lambdas capture trigger and this by reference, so the returned map must be used while
    // trigger lives; both callers run it at once through children().
    std::map<std::string, Handler> commonTrigger(Trigger& trigger) const {
        return {
            {"Enabled", [&](pugi::xml_node n) { trigger.enabled = boolean(n); }},
            {"StartBoundary", [&](pugi::xml_node n) { trigger.startBoundary = boundary(n); }},
            {"EndBoundary", [&](pugi::xml_node n) { trigger.endBoundary = boundary(n); }},
            {"ExecutionTimeLimit",
             [&](pugi::xml_node n) { trigger.executionTimeLimit = duration(n); }},
            {"Repetition",
             [&](pugi::xml_node n) {
                 // A repeated Repetition element overwrites only the fields it names.
                 RepetitionPattern& repetition = trigger.repetition;
                 children(
                     n, {{"Interval", [&](pugi::xml_node m) { repetition.interval = duration(m); }},
                         {"Duration", [&](pugi::xml_node m) { repetition.duration = duration(m); }},
                         {"StopAtDurationEnd",
                          [&](pugi::xml_node m) { repetition.stopAtDurationEnd = boolean(m); }}});
             }},
        };
    }

    // The element name picks the type. An absent id attribute reads as an empty string, which
    // checkIds treats as no id.
    Trigger trigger(pugi::xml_node node) const {
        Trigger trigger;
        auto type = xmlnames::triggerType(node.name());
        if (!type) {
            fail(node, "unknown trigger");
        }
        trigger.type = *type;
        trigger.id = node.attribute("id").value();
        // All four calendar kinds share this name, so the looked-up type is replaced by Time, the
        // marker calendar() uses for a trigger whose schedule is not yet read.
        if (std::strcmp(node.name(), "CalendarTrigger") == 0) {
            trigger.type = TriggerType::Time;  // set by its schedule
            calendar(node, trigger);
            return trigger;
        }
        std::map<std::string, Handler> handlers = commonTrigger(trigger);
        auto delay = [&](pugi::xml_node n) { trigger.delay = duration(n); };
        auto user = [&](pugi::xml_node n) { trigger.userId = text(n); };
        // Each case adds the elements its kind allows on top of the common ones; Idle, and any
        // other type reaching default, accepts only the common elements.
        switch (trigger.type) {
            case TriggerType::Time:
                handlers["RandomDelay"] = [&](pugi::xml_node n) {
                    trigger.randomDelay = duration(n);
                };
                break;
            case TriggerType::Logon:
                handlers["UserId"] = user;
                handlers["Delay"] = delay;
                break;
            case TriggerType::SessionStateChange:
                handlers["UserId"] = user;
                handlers["Delay"] = delay;
                handlers["StateChange"] = [&](pugi::xml_node n) {
                    trigger.stateChange = named(n, &xmlnames::stateChange);
                };
                break;
            case TriggerType::Event:
                handlers["Subscription"] = [&](pugi::xml_node n) {
                    trigger.subscription = text(n);
                };
                handlers["Delay"] = delay;
                break;
            case TriggerType::Boot:
            case TriggerType::Registration:
                handlers["Delay"] = delay;
                break;
            default:
                break;
        }
        children(node, handlers);
        // named() can never give None, since the name table has no entry for it, so None here
        // means no StateChange element was read.
        if (trigger.type == TriggerType::SessionStateChange &&
            trigger.stateChange == SessionStateChange::None) {
            fail(node, "StateChange is missing");
        }
        // Time triggers, like calendar ones, must carry a StartBoundary; other kinds may omit it.
        if (trigger.type == TriggerType::Time && trigger.startBoundary.empty()) {
            fail(node, "StartBoundary is missing");
        }
        return trigger;
    }

    // The caller has already mapped the element name to type. Only Exec has a required child,
    // Command; ComHandler, SendEmail and ShowMessage actions may be empty, and their fields then
    // keep their defaults.
    Action action(pugi::xml_node node, ActionType type) const {
        Action action;
        action.type = type;
        action.id = node.attribute("id").value();
        // Returns a handler that stores an element's text in target; target must outlive the
        // handler, which holds it by reference.
        auto field = [&](std::string& target) {
            return [&target, this](pugi::xml_node n) { target = text(n); };
        };
        switch (type) {
            case ActionType::Exec:
                children(node, {{"Command", field(action.path)},
                                {"Arguments", field(action.arguments)},
                                {"WorkingDirectory", field(action.workingDirectory)}});
                if (action.path.empty()) {
                    fail(node, "Command is missing");
                }
                break;
            case ActionType::ComHandler:
                children(node, {{"ClassId", field(action.classId)}, {"Data", field(action.data)}});
                break;
            case ActionType::SendEmail:
                children(node, {{"Server", field(action.server)},
                                {"Subject", field(action.subject)},
                                {"To", field(action.to)},
                                {"Cc", field(action.cc)},
                                {"Bcc", field(action.bcc)},
                                {"ReplyTo", field(action.replyTo)},
                                {"From", field(action.from)},
                                {"Body", field(action.body)}});
                break;
            case ActionType::ShowMessage:
                children(node,
                         {{"Title", field(action.title)}, {"Body", field(action.messageBody)}});
                break;
        }
        return action;
    }

    // flag and span build handlers bound to one field each. Every child is optional; Priority must
    // be 0 to 10 and Count 0 to 999.
    void settings(pugi::xml_node node, TaskSettings& settings) const {
        auto flag = [this](bool& target) {
            return [&target, this](pugi::xml_node n) { target = boolean(n); };
        };
        auto span = [this](std::string& target) {
            return [&target, this](pugi::xml_node n) { target = duration(n); };
        };
        IdleSettings& idle = settings.idleSettings;
        children(
            node,
            {{"AllowStartOnDemand", flag(settings.allowDemandStart)},
             {"AllowHardTerminate", flag(settings.allowHardTerminate)},
             {"DisallowStartIfOnBatteries", flag(settings.disallowStartIfOnBatteries)},
             {"StopIfGoingOnBatteries", flag(settings.stopIfGoingOnBatteries)},
             {"Enabled", flag(settings.enabled)},
             {"Hidden", flag(settings.hidden)},
             {"RunOnlyIfIdle", flag(settings.runOnlyIfIdle)},
             {"RunOnlyIfNetworkAvailable", flag(settings.runOnlyIfNetworkAvailable)},
             {"StartWhenAvailable", flag(settings.startWhenAvailable)},
             {"WakeToRun", flag(settings.wakeToRun)},
             {"UseUnifiedSchedulingEngine",
              [&](pugi::xml_node n) { settings.useUnifiedSchedulingEngine = boolean(n); }},
             {"DisallowStartOnRemoteAppSession",
              [&](pugi::xml_node n) { settings.disallowStartOnRemoteAppSession = boolean(n); }},
             {"ExecutionTimeLimit", span(settings.executionTimeLimit)},
             {"DeleteExpiredTaskAfter", span(settings.deleteExpiredTaskAfter)},
             {"Priority",
              [&](pugi::xml_node n) { settings.priority = static_cast<int>(number(n, 0, 10)); }},
             {"MultipleInstancesPolicy",
              [&](pugi::xml_node n) {
                  settings.multipleInstances = named(n, &xmlnames::instancesPolicy);
              }},
             {"RestartOnFailure",
              [&](pugi::xml_node n) {
                  children(n, {{"Interval", span(settings.restartInterval)},
                               {"Count", [&](pugi::xml_node m) {
                                    settings.restartCount = static_cast<int>(number(m, 0, 999));
                                }}});
              }},
             {"IdleSettings", [&](pugi::xml_node n) {
                  children(n, {{"Duration", span(idle.idleDuration)},
                               {"WaitTimeout", span(idle.waitTimeout)},
                               {"StopOnIdleEnd", flag(idle.stopOnIdleEnd)},
                               {"RestartOnIdle", flag(idle.restartOnIdle)}});
              }}});
    }

    // Only one Principal child is accepted, and a second one fails even if it is identical. The
    // principal's id is taken even when it is empty.
    void principals(pugi::xml_node node, Principal& principal) const {
        int count = 0;
        children(node,
                 {{"Principal", [&](pugi::xml_node n) {
                       if (++count > 1) {
                           fail(n, "only one principal is supported");
                       }
                       principal.id = n.attribute("id").value();
                       children(
                           n, {{"UserId", [&](pugi::xml_node m) { principal.userId = text(m); }},
                               {"GroupId", [&](pugi::xml_node m) { principal.groupId = text(m); }},
                               {"DisplayName",
                                [&](pugi::xml_node m) { principal.displayName = text(m); }},
                               {"LogonType",
                                [&](pugi::xml_node m) {
                                    principal.logonType = named(m, &xmlnames::logonType);
                                }},
                               {"RunLevel", [&](pugi::xml_node m) {
                                    std::string level = text(m);
                                    if (level == "HighestAvailable") {
                                        principal.runLevel = RunLevel::Highest;
                                    } else if (level == "LeastPrivilege") {
                                        principal.runLevel = RunLevel::LeastPrivilege;
                                    } else {
                                        fail(m, "unknown value \"" + level + "\"");
                                    }
                                }}});
                       // Runs only when no LogonType element was present, whatever its value would
                       // have been. GroupId wins over UserId when both are given, and an ordinary
                       // user keeps the default logon type.
                       if (!n.child("LogonType")) {
                           // The schema has no LogonType for these two; the ids tell them.
                           if (!principal.groupId.empty()) {
                               principal.logonType = LogonType::Group;
                           } else if (xmlnames::isServiceAccount(principal.userId)) {
                               principal.logonType = LogonType::ServiceAccount;
                           }
                       }
                   }}});
    }

    // Reads the top-level sections in whatever order they appear. A repeated RegistrationInfo,
    // Principals or Settings overwrites fields, while repeated Triggers or Actions add to the same
    // lists, and the limits count the total across them.
    TaskDefinition task(pugi::xml_node node) const {
        TaskDefinition definition;
        RegistrationInfo& info = definition.registrationInfo;
        auto field = [this](std::string& target) {
            return [&target, this](pugi::xml_node n) { target = text(n); };
        };
        bool sawActions = false;
        children(node,
                 {{"RegistrationInfo",
                   [&](pugi::xml_node n) {
                       children(n, {{"URI", field(info.uri)},
                                    {"SecurityDescriptor", field(info.securityDescriptor)},
                                    {"Source", field(info.source)},
                                    {"Date", field(info.date)},
                                    {"Author", field(info.author)},
                                    {"Version", field(info.version)},
                                    {"Description", field(info.description)},
                                    {"Documentation", field(info.documentation)}});
                   }},
                  {"Triggers",
                   [&](pugi::xml_node n) {
                       // Triggers and Actions walk their children directly rather than through
                       // children(), so only element children are read and any other node is
                       // skipped. Each element name is then checked by trigger() or actionType().
                       for (auto child : n.children()) {
                           if (child.type() == pugi::node_element) {
                               if (definition.triggers.count() == kMaxTriggers) {
                                   fail(child, "a task has at most 48 triggers");
                               }
                               // The new slot is then assigned the parsed trigger, whose type
                               // comes from the element.
                               definition.triggers.create(TriggerType::Time) = trigger(child);
                           }
                       }
                   }},
                  {"Principals", [&](pugi::xml_node n) { principals(n, definition.principal); }},
                  {"Settings", [&](pugi::xml_node n) { settings(n, definition.settings); }},
                  {"Data", [&](pugi::xml_node n) { definition.data = text(n); }},
                  {"Actions", [&](pugi::xml_node n) {
                       sawActions = true;
                       // Context is copied only when the attribute exists; otherwise the field
                       // keeps its default.
                       if (auto context = n.attribute("Context")) {
                           definition.actions.context = context.value();
                       }
                       for (auto child : n.children()) {
                           if (child.type() != pugi::node_element) {
                               continue;
                           }
                           auto type = xmlnames::actionType(child.name());
                           if (!type) {
                               fail(child, "unknown action");
                           }
                           if (definition.actions.count() == kMaxActions) {
                               fail(child, "a task has at most 32 actions");
                           }
                           definition.actions.create(*type) = action(child, *type);
                       }
                   }}});
        // A missing Actions element and one with no action children fail alike.
        if (!sawActions || definition.actions.count() == 0) {
            fail(node, "Actions: a task needs at least one action");
        }
        // Ids are checked only after the whole task is read, so a duplicate is reported at its
        // section element, not at the element that carried the id.
        checkIds(node, definition);
        return definition;
    }

    // Ids are XML IDs, unique in the task. An empty id (as earlier versions wrote a
    // principal's) means none.
    void checkIds(pugi::xml_node node, const TaskDefinition& definition) const {
        // One set spans the principal, all triggers and all actions, so a trigger and an action
        // that share an id collide. The error names the first section element of that name, found
        // through node.child.
        std::set<std::string> seen;
        auto check = [&](const std::string& id, const char* where) {
            if (id.empty()) {
                return;
            }
            if (!isXmlId(id)) {
                fail(node.child(where), "the id \"" + id + "\" is not an XML name");
            }
            if (!seen.insert(id).second) {
                fail(node.child(where), "the id \"" + id + "\" is used twice");
            }
        };
        check(definition.principal.id, "Principals");
        for (const auto& trigger : definition.triggers.all()) {
            check(trigger.id, "Triggers");
        }
        for (const auto& action : definition.actions.all()) {
            check(action.id, "Actions");
        }
    }

  private:
    const std::string& source_;
};

// An attribute given twice: the parser lets it through. Walked without recursion: nesting
// depth is the file's to choose.
void checkAttributes(const pugi::xml_document& document, const Reader& reader) {
    // An explicit stack, walked depth first. The name set is per element, so one attribute name on
    // two elements is fine. Its string_views point into the document, which outlives the walk.
    std::vector<pugi::xml_node> pending{document.document_element()};
    while (!pending.empty()) {
        pugi::xml_node node = pending.back();
        pending.pop_back();
        std::set<std::string_view> names;
        for (auto attribute : node.attributes()) {
            if (!names.insert(attribute.name()).second) {
                reader.fail(node,
                            "the attribute " + std::string(attribute.name()) + " is given twice");
            }
        }
        for (auto child : node.children()) {
            if (child.type() == pugi::node_element) {
                pending.push_back(child);
            }
        }
    }
}

}  // namespace

TaskDefinition readTaskXml(std::string_view xml, const std::string& source) {
    std::string text = strictXmlText(xml, source);
    pugi::xml_document document;
    // parse_ws_pcdata_single keeps a whitespace-only text that is an element's only child, so
    // text() returns it rather than an empty string. Removing parse_eol leaves line endings in
    // values as written instead of turning CR LF into LF.
    auto result = document.load_buffer(
        text.data(), text.size(),
        (pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_eol,
        pugi::encoding_utf8);
    // A parse failure is reported with pugixml's description and the byte offset into the checked
    // text, not through fail, since no node exists yet.
    if (!result) {
        throw PlatformError(ErrorCode::InvalidDefinition, "Invalid task definition in " + source +
                                                              ": not XML (" + result.description() +
                                                              " at offset " +
                                                              std::to_string(result.offset) + ")");
    }
    Reader reader(source);
    // Runs before the root checks, so a repeated attribute anywhere is reported even when the root
    // is not Task.
    checkAttributes(document, reader);
    auto task = document.document_element();
    if (std::strcmp(task.name(), "Task") != 0) {
        reader.fail(task, "the document is not a task");
    }
    // A missing xmlns is accepted; a present one must equal the task namespace exactly.
    auto ns = task.attribute("xmlns");
    if (ns && std::strcmp(ns.value(), xmlnames::taskNamespace) != 0) {
        reader.fail(task, "unknown namespace \"" + std::string(ns.value()) + "\"");
    }
    return reader.task(task);
}

// The file name serves as the source named in every error.
TaskDefinition readTaskFile(const std::string& file) {
    return readTaskXml(readOwnFile(file, kMaxTaskXmlSize), file);
}

}  // namespace zantrel::taskservice
