// Exports of real-world-shaped task files are well-formed (xmllint) and keep the published
// Task Scheduler schema's rules for what we write: element order of its sequences, the
// members of its "all" groups, enumerations, ids (xs:ID) and the Context key reference.
// The version attribute is left alone: the schema fixes one value, real files carry 1.2-1.6.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "DefinitionSamples.h"
#include "StoreFixture.h"
#include "TaskService.h"
#include "TaskXml.h"
#include "XmlChecks.h"

namespace zantrel::taskservice {
namespace {

using Names = std::vector<std::string>;

// The leading part of every trigger's sequence, in order. triggerRules appends the trigger's tail
// from kTriggerTails to it. For example, LogonTrigger yields Enabled, StartBoundary, EndBoundary,
// Repetition, ExecutionTimeLimit, UserId, Delay.
const Names kTriggerBase{"Enabled", "StartBoundary", "EndBoundary", "Repetition",
                         "ExecutionTimeLimit"};
// Each trigger's sequence after the base part (calendar: one schedule, checked apart).
const std::map<std::string, Names> kTriggerTails{
    {"BootTrigger", {"Delay"}},
    {"RegistrationTrigger", {"Delay"}},
    {"IdleTrigger", {}},
    {"TimeTrigger", {"RandomDelay"}},
    {"LogonTrigger", {"UserId", "Delay"}},
    {"SessionStateChangeTrigger", {"UserId", "Delay", "StateChange"}},
    {"EventTrigger",
     {"Subscription", "Delay", "PeriodOfOccurrence", "MatchingElement", "ValueQueries"}},
    {"CalendarTrigger",
     {"RandomDelay", "ScheduleByDay", "ScheduleByWeek", "ScheduleByMonth",
      "ScheduleByMonthDayOfWeek"}},
};
// A std::set, so all() receives these names sorted. That does no harm, because all() ignores
// order.
const std::set<std::string> kSettings{"AllowStartOnDemand",
                                      "RestartOnFailure",
                                      "MultipleInstancesPolicy",
                                      "DisallowStartIfOnBatteries",
                                      "StopIfGoingOnBatteries",
                                      "AllowHardTerminate",
                                      "StartWhenAvailable",
                                      "NetworkProfileName",
                                      "RunOnlyIfNetworkAvailable",
                                      "WakeToRun",
                                      "Enabled",
                                      "Hidden",
                                      "DeleteExpiredTaskAfter",
                                      "IdleSettings",
                                      "NetworkSettings",
                                      "ExecutionTimeLimit",
                                      "Priority",
                                      "RunOnlyIfIdle",
                                      "UseUnifiedSchedulingEngine",
                                      "DisallowStartOnRemoteAppSession",
                                      "Volatile",
                                      "MaintenanceSettings"};
// Allowed element names under DaysOfWeek; kMonths plays the same role under Months.
const std::set<std::string> kDays{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
const std::set<std::string> kMonths{"January",   "February", "March",    "April",
                                    "May",       "June",     "July",     "August",
                                    "September", "October",  "November", "December"};

// Records every rule a document breaks in `problems` instead of stopping at the first one, so a
// single run reports them all.
class SchemaRules {
  public:
    void check(const pugi::xml_document& document) {
        auto task = document.document_element();
        expect(std::string(task.name()) == "Task", "the document element is Task");
        // Of Task's children, only Actions is required, and each may appear at most once.
        all(task, {"RegistrationInfo", "Triggers", "Settings", "Data", "Principals", "Actions"},
            {"Actions"});
        // When Triggers is absent, pugixml returns a null node whose children() range is empty, so
        // the loop simply does nothing.
        for (auto trigger : task.child("Triggers").children()) {
            triggerRules(trigger);
        }
        auto principals = task.child("Principals");
        // Stays empty when there are no Principals; the Context check below then fails because
        // `principals` is null.
        std::string principalId;
        if (principals) {
            // Principal is both the only allowed child and a required one, so exactly one
            // Principal must appear.
            all(principals, {"Principal"}, {"Principal"});
            auto principal = principals.child("Principal");
            expect(principal.attribute("id"), "a principal has an id (the PrincipalKey key)");
            principalId = principal.attribute("id").value();
            all(principal, {"UserId", "LogonType", "GroupId", "DisplayName", "RunLevel"}, {});
            // oneOf passes when the child is absent, so LogonType and RunLevel are optional and
            // checked only if present.
            oneOf(principal.child("LogonType"),
                  {"S4U", "Password", "InteractiveToken", "InteractiveTokenOrPassword"});
            oneOf(principal.child("RunLevel"), {"LeastPrivilege", "HighestAvailable"});
            for (const char* name : {"UserId", "GroupId"}) {
                if (principal.child(name)) {
                    expect(!std::string(principal.child(name).text().get()).empty(),
                           std::string(name) + " is not empty");
                }
            }
        }
        auto settings = task.child("Settings");
        // An unknown Settings child is reported here under its own name and again by the all()
        // call below.
        for (auto child : settings.children()) {
            expect(kSettings.contains(child.name()), "Settings/" + std::string(child.name()));
        }
        // If Settings is absent, the node is null and nothing is required, so this adds no
        // problem.
        all(settings, {kSettings.begin(), kSettings.end()}, {});
        oneOf(settings.child("MultipleInstancesPolicy"),
              {"Parallel", "Queue", "IgnoreNew", "StopExisting"});
        if (auto restart = settings.child("RestartOnFailure")) {
            all(restart, {"Interval", "Count"}, {"Interval", "Count"});
            // as_int yields 0 when Count is missing or not a number, so this rule fails as well.
            expect(restart.child("Count").text().as_int() >= 1, "RestartOnFailure/Count >= 1");
        }
        if (auto priority = settings.child("Priority")) {
            // The default of -1 makes empty or non-numeric text fail the lower bound; the second
            // read is reached only when the first is already >= 0.
            expect(priority.text().as_int(-1) >= 0 && priority.text().as_int() <= 10,
                   "Priority 0-10");
        }
        auto actions = task.child("Actions");
        int count = 0;
        for (auto action : actions.children()) {
            ++count;
            std::string name = action.name();
            if (name == "Exec") {
                // Command, Arguments, WorkingDirectory must come in this order, and Command must
                // be present.
                sequence(action, {"Command", "Arguments", "WorkingDirectory"});
                expect(action.child("Command"), "Exec has a Command");
            } else {
                expect(name == "ComHandler" || name == "SendEmail" || name == "ShowMessage",
                       "action " + name);
            }
        }
        // An absent Actions gives count 0 and fails here.
        expect(count >= 1 && count <= 32, "1 to 32 actions");
        // The Context attribute must equal the single principal's id, which is what the schema's
        // key reference demands.
        if (auto context = actions.attribute("Context")) {
            expect(principals && context.value() == principalId,
                   "Actions Context names the principal (ContextKeyRef)");
        }
        // Runs last, over the whole tree, since ids may appear on any element.
        ids(task);
    }

    // Public so the test can print every problem after check().
    std::vector<std::string> problems;

  private:
    void expect(bool condition, const std::string& rule) {
        if (!condition) {
            problems.push_back(rule);
        }
    }

    // xs:all: only these children, each at most once, the required ones present.
    void all(pugi::xml_node node, const Names& allowed, const Names& required) {
        // Each name is counted; the second and every later occurrence adds a problem. `required`
        // is then checked against the same counts.
        std::map<std::string, int> seen;
        for (auto child : node.children()) {
            std::string name = child.name();
            expect(std::find(allowed.begin(), allowed.end(), name) != allowed.end(),
                   std::string(node.name()) + "/" + name + " is allowed");
            expect(++seen[name] == 1, std::string(node.name()) + "/" + name + " at most once");
        }
        for (const auto& name : required) {
            expect(seen.contains(name), std::string(node.name()) + "/" + name + " is present");
        }
    }

    // xs:sequence: children in this order, each at most once.
    void sequence(pugi::xml_node node, const Names& order) {
        // last holds the order index of the previous known child, and first marks that none has
        // been seen yet. The test is strict (>), so a repeat at the same index also fails. For
        // example, Exec with Arguments (1) before Command (0) fails because 0 > 1 is false.
        std::size_t last = 0;
        bool first = true;
        for (auto child : node.children()) {
            auto at = std::find(order.begin(), order.end(), std::string(child.name()));
            expect(at != order.end(), std::string(node.name()) + "/" + child.name() + " allowed");
            // An unknown child is reported and skipped without moving `last`.
            if (at == order.end()) {
                continue;
            }
            auto index = static_cast<std::size_t>(at - order.begin());
            expect(first || index > last,
                   std::string(node.name()) + "/" + child.name() + " in schema order");
            last = index;
            first = false;
        }
    }

    void oneOf(pugi::xml_node node, const std::set<std::string>& values) {
        if (node) {
            expect(values.contains(node.text().get()),
                   std::string(node.name()) + " value " + node.text().get());
        }
    }

    // A missing node fails the non-empty rule too, since a null node has no first child, so the
    // call also demands that the element is present.
    void children(pugi::xml_node node, const std::set<std::string>& names) {
        all(node, {names.begin(), names.end()}, {});
        expect(node.first_child(), std::string(node.name()) + " is not empty");
    }

    void triggerRules(pugi::xml_node trigger) {
        std::string name = trigger.name();
        auto tail = kTriggerTails.find(name);
        expect(tail != kTriggerTails.end(), "trigger " + name);
        // Unknown trigger names are reported once and not checked further.
        if (tail == kTriggerTails.end()) {
            return;
        }
        Names order = kTriggerBase;
        order.insert(order.end(), tail->second.begin(), tail->second.end());
        sequence(trigger, order);
        if (auto repetition = trigger.child("Repetition")) {
            all(repetition, {"Interval", "Duration", "StopAtDurationEnd"}, {"Interval"});
        }
        // Applies to every trigger, but passes wherever no StateChange exists.
        oneOf(trigger.child("StateChange"), {"ConsoleConnect", "ConsoleDisconnect", "RemoteConnect",
                                             "RemoteDisconnect", "SessionLock", "SessionUnlock"});
        if (name != "CalendarTrigger") {
            return;
        }
        // The tail lists all four ScheduleBy kinds as allowed, so this count enforces that exactly
        // one of them is present.
        int schedules = 0;
        for (auto child : trigger.children()) {
            std::string kind = child.name();
            if (!kind.starts_with("ScheduleBy")) {
                continue;
            }
            ++schedules;
            if (kind == "ScheduleByDay") {
                all(child, {"DaysInterval"}, {});
                // An absent or empty DaysInterval reads as 1 and passes; WeeksInterval below works
                // the same way.
                int days = child.child("DaysInterval").text().as_int(1);
                expect(days >= 1 && days <= 365, "DaysInterval 1-365");
            } else if (kind == "ScheduleByWeek") {
                all(child, {"WeeksInterval", "DaysOfWeek"}, {});
                int weeks = child.child("WeeksInterval").text().as_int(1);
                expect(weeks >= 1 && weeks <= 52, "WeeksInterval 1-52");
                children(child.child("DaysOfWeek"), kDays);
            } else if (kind == "ScheduleByMonth") {
                all(child, {"DaysOfMonth", "Months"}, {});
                for (auto day : child.child("DaysOfMonth").children()) {
                    std::string value = day.text().get();
                    // std::atoi yields 0 for non-numeric text, so anything other than "Last" or 1
                    // to 31 fails.
                    expect(std::string(day.name()) == "Day" &&
                               (value == "Last" ||
                                (std::atoi(value.c_str()) >= 1 && std::atoi(value.c_str()) <= 31)),
                           "Day 1-31 or Last: " + value);
                }
                children(child.child("Months"), kMonths);
            } else {
                // Any other ScheduleBy name lands here; sequence() has already reported names
                // outside the tail.
                all(child, {"Weeks", "DaysOfWeek", "Months"}, {});
                for (auto week : child.child("Weeks").children()) {
                    expect(std::string(week.name()) == "Week", "Weeks/Week");
                    // Checks the Week element's own text.
                    oneOf(week, {"1", "2", "3", "4", "Last"});
                }
                children(child.child("DaysOfWeek"), kDays);
                children(child.child("Months"), kMonths);
            }
        }
        expect(schedules == 1, "a calendar trigger has one schedule");
    }

    // Every id is an XML name, and no two elements share one (xs:ID).
    void ids(pugi::xml_node task) {
        // A depth-first walk with an explicit stack. Text nodes are pushed too, but they carry no
        // id attribute, so they are passed over.
        std::set<std::string> seen;
        std::vector<pugi::xml_node> pending{task};
        while (!pending.empty()) {
            auto node = pending.back();
            pending.pop_back();
            if (auto id = node.attribute("id")) {
                expect(isXmlId(id.value()), "id \"" + std::string(id.value()) + "\" is an NCName");
                // insert() returns false for an id already seen, which reports the duplicate.
                expect(seen.insert(id.value()).second,
                       "id \"" + std::string(id.value()) + "\" is unique");
            }
            for (auto child : node.children()) {
                pending.push_back(child);
            }
        }
    }
};

// Declares UTF-16 with CRLF line ends; utf16() turns each file into UTF-16 bytes before
// registration, so the declaration matches the bytes.
const char* kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Task version=\"1.4\" "
    "xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\r\n";

// Task files shaped like the ones real systems export, one trigger kind or principal form each.
std::map<std::string, std::string> realWorldFiles() {
    // This part closes </Task>, so file() must place it last. Its Context "Author" names the
    // default principal's id.
    std::string exec =
        "<Actions Context=\"Author\"><Exec><Command>/usr/bin/backup</Command>"
        "<Arguments>--all \"/home/a b\"</Arguments></Exec></Actions></Task>";
    std::string principal =
        "<Principals><Principal id=\"Author\"><UserId>alice</UserId>"
        "<LogonType>InteractiveToken</LogonType><RunLevel>LeastPrivilege"
        "</RunLevel></Principal></Principals>";
    std::string settings =
        "<Settings><MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>"
        "<DisallowStartIfOnBatteries>true</DisallowStartIfOnBatteries><StopIfGoingOnBatteries>"
        "true</StopIfGoingOnBatteries><AllowHardTerminate>true</AllowHardTerminate>"
        "<StartWhenAvailable>false</StartWhenAvailable><RunOnlyIfNetworkAvailable>false"
        "</RunOnlyIfNetworkAvailable><IdleSettings><StopOnIdleEnd>true</StopOnIdleEnd>"
        "<RestartOnIdle>false</RestartOnIdle></IdleSettings><AllowStartOnDemand>true"
        "</AllowStartOnDemand><Enabled>true</Enabled><Hidden>false</Hidden><RunOnlyIfIdle>false"
        "</RunOnlyIfIdle><WakeToRun>false</WakeToRun><ExecutionTimeLimit>PT72H"
        "</ExecutionTimeLimit><Priority>7</Priority></Settings>";
    std::string info =
        "<RegistrationInfo><Date>2024-05-01T10:00:00.1234567</Date><Author>"
        "HOST\\alice</Author><URI>\\Backup</URI></RegistrationInfo>";
    // An empty `who` selects the default principal.
    auto file = [&](const std::string& triggers, const std::string& who = "") {
        return kHead + info + "<Triggers>" + triggers + "</Triggers>" +
               (who.empty() ? principal : who) + settings + exec;
    };
    std::map<std::string, std::string> files;
    files["boot"] = file("<BootTrigger><Enabled>true</Enabled><Delay>PT30S</Delay></BootTrigger>");
    files["logon"] = file(
        "<LogonTrigger id=\"Logon1\"><Enabled>true</Enabled><UserId>alice"
        "</UserId><Delay>PT1M</Delay></LogonTrigger>");
    // Repetition comes before StartBoundary and Enabled comes last, outside the schema's order, so
    // only an export that reorders children passes sequence().
    files["time"] = file(
        "<TimeTrigger><Repetition><Interval>PT1H</Interval><Duration>P1D"
        "</Duration><StopAtDurationEnd>false</StopAtDurationEnd></Repetition>"
        "<StartBoundary>2024-05-02T08:00:00</StartBoundary><Enabled>true"
        "</Enabled><RandomDelay>PT5M</RandomDelay></TimeTrigger>");
    files["daily"] = file(
        "<CalendarTrigger><StartBoundary>2024-05-02T21:30:00+02:00"
        "</StartBoundary><EndBoundary>2025-05-02T21:30:00Z</EndBoundary>"
        "<ExecutionTimeLimit>PT4H</ExecutionTimeLimit><ScheduleByDay>"
        "<DaysInterval>1</DaysInterval></ScheduleByDay></CalendarTrigger>");
    // DaysOfWeek precedes WeeksInterval, which is allowed because ScheduleByWeek is checked with
    // all(), where order is free.
    files["weekly"] = file(
        "<CalendarTrigger><StartBoundary>2024-05-06T18:00:00</StartBoundary>"
        "<Enabled>true</Enabled><ScheduleByWeek><DaysOfWeek><Monday/><Friday/>"
        "</DaysOfWeek><WeeksInterval>2</WeeksInterval></ScheduleByWeek>"
        "</CalendarTrigger>");
    files["monthly"] = file(
        "<CalendarTrigger><StartBoundary>2024-05-01T03:00:00</StartBoundary><ScheduleByMonth>"
        "<DaysOfMonth><Day>1</Day><Day>15</Day><Day>Last</Day></DaysOfMonth><Months><January/>"
        "<April/><July/><October/></Months></ScheduleByMonth></CalendarTrigger>"
        "<CalendarTrigger><StartBoundary>2024-05-01T04:00:00</StartBoundary>"
        "<ScheduleByMonthDayOfWeek><Weeks><Week>1</Week><Week>Last</Week></Weeks><DaysOfWeek>"
        "<Saturday/></DaysOfWeek><Months><March/><December/></Months>"
        "</ScheduleByMonthDayOfWeek></CalendarTrigger>");
    files["registration"] = file(
        "<RegistrationTrigger><Enabled>true</Enabled><Delay>PT10M</Delay>"
        "</RegistrationTrigger>");
    // The principal has no id while Context names "Author"; the export is still expected to
    // contain no empty id and a Context that names the principal.
    files["principal without id"] = file("<BootTrigger/>",
                                         "<Principals><Principal><UserId>alice</UserId></Principal>"
                                         "</Principals>");
    files["principal with empty id"] =
        file("<BootTrigger/>",
             "<Principals><Principal id=\"\"><UserId>alice</UserId><LogonType>"
             "Password</LogonType></Principal></Principals>");
    // The trigger takes the id "Author" that Context names while the principal is "Users", so the
    // checks require the export to point Context at the principal and keep the ids unique.
    files["group principal"] =
        file("<BootTrigger id=\"Author\"/>",
             "<Principals><Principal id=\"Users\"><GroupId>users</GroupId><RunLevel>"
             "HighestAvailable</RunLevel></Principal></Principals>");
    files["service account"] = file("<BootTrigger/>",
                                    "<Principals><Principal id=\"LocalSystem\"><UserId>S-1-5-18"
                                    "</UserId><RunLevel>HighestAvailable</RunLevel></Principal>"
                                    "</Principals>");
    // No Principals, no Settings and no Context, exercising the exports where those parts are
    // absent.
    files["no principal, session and event triggers"] =
        kHead + std::string(
                    "<Triggers><SessionStateChangeTrigger><StateChange>SessionUnlock"
                    "</StateChange></SessionStateChangeTrigger><EventTrigger>"
                    "<Subscription>&lt;QueryList/&gt;</Subscription></EventTrigger>"
                    "<IdleTrigger/></Triggers><Actions><ShowMessage><Title>t</Title>"
                    "<Body>b</Body></ShowMessage></Actions></Task>");
    return files;
}

// Writes the FF FE byte order mark and widens each byte to a little-endian 16-bit unit, which is
// correct only for ASCII input, as every file in realWorldFiles is.
std::string utf16(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

class TaskXmlSchemaTest : public testing::StoreTest {};

TEST_F(TaskXmlSchemaTest, ExportsAreWellFormedAndKeepTheSchemaRules) {
    TaskService service(store_);
    service.connect();
    std::map<std::string, std::string> exports;
    for (const auto& [label, xml] : realWorldFiles()) {
        // Registers the UTF-16 bytes and takes the export from the stored task.
        service.getFolder("\\").registerTask(label, utf16(xml), registration::CreateOrUpdate);
        exports[label] = service.getFolder("\\").getTask(label).xml();
        // Stable: what was exported exports again unchanged.
        EXPECT_EQ(writeTaskXml(readTaskXml(exports[label], label)), exports[label]) << label;
    }
    // The definitions our own code builds: everything set, and a principal made without id.
    exports["every setting"] = writeTaskXml(testing::everythingDefinition());
    // Trigger 1 takes the id "Author" while the principal's id is cleared, so the assertions at
    // the end expect the principal and Context to be "Author2".
    TaskDefinition bare = testing::everythingDefinition();
    bare.principal.id.clear();
    bare.principal.logonType = LogonType::Group;
    bare.principal.groupId = "users";
    bare.triggers.item(1).id = "Author";
    bare.settings.restartCount = 2;
    // check() requires both Interval and Count under RestartOnFailure, so this export must satisfy
    // that rule with the interval cleared.
    bare.settings.restartInterval.clear();
    exports["principal without id"] = writeTaskXml(bare);

    bool haveXmllint = std::system("xmllint --version >/dev/null 2>&1") == 0;
    for (const auto& [label, xml] : exports) {
        SCOPED_TRACE(label);
        // No export may carry an empty id, including the ones built from a principal without an
        // id.
        EXPECT_EQ(xml.find("id=\"\""), std::string::npos);
        pugi::xml_document document;
        // A failed ASSERT returns from the whole test, so a parse failure also ends the checks for
        // the remaining labels.
        ASSERT_TRUE(document.load_string(xml.c_str()));
        SchemaRules rules;
        rules.check(document);
        EXPECT_TRUE(rules.problems.empty()) << ::testing::PrintToString(rules.problems) << xml;
        if (haveXmllint) {
            // One file is rewritten for each label.
            auto file = dir_ / "export.xml";
            std::ofstream(file) << xml;
            // Single quotes keep the path one shell word; without a schema, xmllint --noout checks
            // only that the XML is well-formed.
            std::string command = "xmllint --noout '" + file.string() + "'";
            EXPECT_EQ(std::system(command.c_str()), 0) << xml;
        }
    }
    EXPECT_NE(exports["principal without id"].find("<Principal id=\"Author2\">"),
              std::string::npos);
    EXPECT_NE(exports["principal without id"].find("<Actions Context=\"Author2\">"),
              std::string::npos);
    // Skips at the end, after the schema rules have been checked for every export, so only the
    // xmllint part is marked as not run.
    if (!haveXmllint) {
        GTEST_SKIP() << "xmllint (libxml2-utils) is not installed; schema rules were checked";
    }
}

}  // namespace
}  // namespace zantrel::taskservice
