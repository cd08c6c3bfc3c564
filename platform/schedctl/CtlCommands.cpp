/*
 * Carries out the schedctl commands on a task store, writing results to out and problems to err.
 * execute refuses create and export with --gen1, then dispatches each command. Generation-1 work
 * items go through TaskScheduler; generation-2.0 tasks go through a TaskService connected for each
 * command and a TaskPath parsed from the target. run and end look up the task's state key here and
 * forward a request through the SchedulerClient, printing its reply. show and its work-item form
 * add the settings the system does not enforce and the progress of runs under way.
 */
#include "CtlCommands.h"

#include <istream>
#include <iterator>
#include <ostream>

#include "ControlProtocol.h"
#include "PlatformError.h"
#include "ProgressFolder.h"
#include "RunResults.h"
#include "SchedulerClient.h"
#include "StoreNames.h"
#include "TaskCatalog.h"
#include "TaskPath.h"
#include "TaskScheduler.h"
#include "TaskService.h"
#include "TaskStore.h"
#include "TimeText.h"
#include "TimeZone.h"
#include "WorkItem.h"
#include "XmlChecks.h"

namespace zantrel::schedctl {

using platform::ErrorCode;
using platform::PlatformError;
using namespace taskservice;

namespace {

// Unknown, and any value outside the listed states, print as "Unknown".
const char* stateText(TaskState state) {
    switch (state) {
        case TaskState::Disabled:
            return "Disabled";
        case TaskState::Queued:
            return "Queued";
        case TaskState::Ready:
            return "Ready";
        case TaskState::Running:
            return "Running";
        case TaskState::Unknown:
            break;
    }
    return "Unknown";
}

// Codes from status::Ready to status::NoValidTriggers index kTexts by their offset from Ready, so
// the table must stay in the order of those constants. Any other code is printed as a result code.
std::string workItemStatusText(std::uint32_t code) {
    static const char* const kTexts[] = {"Ready",       "Running",          "Disabled",
                                         "Has not run", "No more runs",     "Not scheduled",
                                         "Terminated",  "No valid triggers"};
    if (code >= status::Ready && code <= status::NoValidTriggers) {
        return kTexts[code - status::Ready];
    }
    return schedd::formatResultCode(code);
}

const char* triggerTypeText(TriggerType type) {
    switch (type) {
        case TriggerType::Event:
            return "On an event";
        case TriggerType::Time:
            return "One time";
        case TriggerType::Daily:
            return "Daily";
        case TriggerType::Weekly:
            return "Weekly";
        case TriggerType::Monthly:
            return "Monthly";
        case TriggerType::MonthlyDow:
            return "Monthly on weekdays";
        case TriggerType::Idle:
            return "On idle";
        case TriggerType::Registration:
            return "At registration";
        case TriggerType::Boot:
            return "At startup";
        case TriggerType::Logon:
            return "At log on";
        case TriggerType::SessionStateChange:
            return "On a session change";
    }
    return "Unknown";
}

// Builds "type, name value, ..." and leaves out empty values. Numeric intervals and masks always
// print for their trigger types, because to_string never yields "". "last day" appears only when
// set. For example, a daily trigger every 2 days whose other strings are empty gives "Daily, every
// days 2, enabled".
std::string describeTrigger(const Trigger& trigger) {
    std::string text = triggerTypeText(trigger.type);
    auto add = [&text](const std::string& name, const std::string& value) {
        if (!value.empty()) {
            text += ", " + name + " " + value;
        }
    };
    add("start", trigger.startBoundary);
    add("end", trigger.endBoundary);
    switch (trigger.type) {
        case TriggerType::Daily:
            add("every days", std::to_string(trigger.daysInterval));
            break;
        case TriggerType::Weekly:
            add("every weeks", std::to_string(trigger.weeksInterval));
            add("days-of-week mask", std::to_string(trigger.daysOfWeek));
            break;
        case TriggerType::Monthly:
            add("days-of-month mask", std::to_string(trigger.daysOfMonth));
            add("months mask", std::to_string(trigger.monthsOfYear));
            add("last day", trigger.runOnLastDayOfMonth ? "yes" : "");
            break;
        case TriggerType::MonthlyDow:
            add("weeks mask", std::to_string(trigger.weeksOfMonth));
            add("days-of-week mask", std::to_string(trigger.daysOfWeek));
            add("months mask", std::to_string(trigger.monthsOfYear));
            break;
        default:
            break;
    }
    add("repeat every", trigger.repetition.interval);
    add("for", trigger.repetition.duration);
    add("delay", trigger.delay);
    add("random delay", trigger.randomDelay);
    add("time limit", trigger.executionTimeLimit);
    text += trigger.enabled ? ", enabled" : ", disabled";
    return text;
}

const char* instancesText(InstancesPolicy policy) {
    switch (policy) {
        case InstancesPolicy::Parallel:
            return "Parallel";
        case InstancesPolicy::Queue:
            return "Queue";
        case InstancesPolicy::IgnoreNew:
            return "IgnoreNew";
        case InstancesPolicy::StopExisting:
            return "StopExisting";
    }
    return "Unknown";
}

const char* yesNo(bool value) {
    return value ? "yes" : "no";
}

// "now" in the store's zone, as a local time.
SystemTime localNow(const TaskStore& store) {
    return toSystemTime(store.zone().toLocal(store.clock().now()));
}

void printNotEnforced(std::ostream& out, const std::vector<std::string>& texts) {
    // An empty list prints "Not enforced on this system: nothing" on a single line.
    out << "Not enforced on this system:" << (texts.empty() ? " nothing" : "") << '\n';
    for (const auto& text : texts) {
        out << "  " << text << '\n';
    }
}

}  // namespace

// out and err are held by reference, so both streams must outlive the object. store and service
// are shared with the caller.
CtlCommands::CtlCommands(std::shared_ptr<const TaskStore> store,
                         std::shared_ptr<SchedulerClient> service, std::ostream& out,
                         std::ostream& err)
    : store_(std::move(store)), service_(std::move(service)), out_(out), err_(err) {}

void CtlCommands::execute(const Invocation& invocation, std::istream& in) {
    bool gen1 = invocation.firstGeneration;
    // The check runs before the switch, so create never reads standard input and export never
    // connects for a generation-1 target.
    if (gen1 && (invocation.command == Command::Create || invocation.command == Command::Export)) {
        throw PlatformError(ErrorCode::InvalidArgument,
                            "create and export speak Task Scheduler XML: generation-2.0 tasks "
                            "only, not with --gen1");
    }
    switch (invocation.command) {
        case Command::List:
            if (gen1) {
                listWorkItems();
            } else {
                // An empty target lists the root folder "\".
                list(invocation.target.empty() ? "\\" : invocation.target);
            }
            break;
        case Command::Show:
            gen1 ? showWorkItem(invocation.target) : show(invocation.target);
            break;
        case Command::Next:
            next(invocation);
            break;
        case Command::Create:
            create(invocation.target, in, invocation.replace);
            break;
        case Command::Export:
            exportTask(invocation.target);
            break;
        case Command::Run:
        case Command::End:
            runOrEnd(invocation);
            break;
        case Command::Enable:
        case Command::Disable:
            setEnabled(invocation, invocation.command == Command::Enable);
            break;
        case Command::Delete:
            remove(invocation);
            break;
        case Command::Help:
            out_ << kUsage;
            break;
    }
}

void CtlCommands::list(const std::string& folder) {
    TaskService service(store_);
    service.connect();
    auto tasks = service.getFolder(folder).getTasks(EnumHidden);
    // Tasks the folder could not load are reported on err, and the listing goes on with the rest.
    for (const auto& skipped : tasks.skipped()) {
        err_ << "schedctl: left out: " << skipped << '\n';
    }
    for (const auto& task : tasks.all()) {
        // Prints one tab-separated line per task: name, state, next run, last run and last result.
        out_ << printableName(task.name()) << '\t' << stateText(task.state()) << '\t'
             << formatLocalTime(task.nextRunTime()) << '\t' << formatLocalTime(task.lastRunTime())
             << '\t' << schedd::formatResultCode(task.lastTaskResult()) << '\n';
    }
}

void CtlCommands::listWorkItems() {
    TaskScheduler scheduler(store_);
    auto names = scheduler.enumWorkItems();
    for (const auto& skipped : names.skipped) {
        err_ << "schedctl: left out: " << skipped << '\n';
    }
    for (const auto& name : names.names) {
        // Catching per item keeps one unreadable work item from ending the whole listing.
        try {
            auto item = scheduler.activate(name);
            out_ << printableName(name) << '\t' << workItemStatusText(item->getStatus()) << '\t'
                 << formatLocalTime(item->getNextRunTime()) << '\t'
                 << formatLocalTime(item->getMostRecentRunTime()) << '\t'
                 << schedd::formatResultCode(item->getExitCode()) << '\n';
        } catch (const PlatformError& error) {
            err_ << "schedctl: left out: " << error.what() << '\n';
        }
    }
}

void CtlCommands::show(const std::string& taskText) {
    TaskPath path = parseTaskPath(taskText);
    TaskService service(store_);
    service.connect();
    // Both lookups happen before the first line is written, so a failing lookup leaves no partial
    // output.
    RegisteredTask task = service.getFolder(path.folderPath()).getTask(path.name);
    const TaskDefinition& definition = task.definition();
    const TaskSettings& settings = definition.settings;
    // Logon type prints as its number. Any run level other than Highest prints as "least
    // privilege".
    out_ << "Task: " << task.path() << '\n'
         << "Status: " << stateText(task.state()) << '\n'
         << "Next run: " << formatLocalTime(task.nextRunTime()) << '\n'
         << "Last run: " << formatLocalTime(task.lastRunTime()) << '\n'
         << "Last result: " << schedd::describeResult(task.lastTaskResult()) << '\n'
         << "Description: " << definition.registrationInfo.description << '\n'
         << "Author: " << definition.registrationInfo.author << '\n'
         << "Date: " << definition.registrationInfo.date << '\n'
         << "User: " << definition.principal.userId << '\n'
         << "Logon type: " << static_cast<int>(definition.principal.logonType) << '\n'
         << "Run level: "
         << (definition.principal.runLevel == RunLevel::Highest ? "highest" : "least privilege")
         << '\n';
    int index = 0;
    // Triggers and actions are numbered from 1 in definition order, each counter starting again at
    // 0.
    for (const auto& trigger : definition.triggers.all()) {
        out_ << "Trigger " << ++index << ": " << describeTrigger(trigger) << '\n';
    }
    index = 0;
    for (const auto& action : definition.actions.all()) {
        out_ << "Action " << ++index << ": ";
        // Only Exec actions are described in full. Other kinds print their numeric type.
        if (action.type == ActionType::Exec) {
            out_ << "run \"" << action.path << "\" " << action.arguments << " (in \""
                 << action.workingDirectory << "\")\n";
        } else {
            out_ << "kind " << static_cast<int>(action.type) << " (cannot be performed here)\n";
        }
    }
    out_ << "Enabled: " << yesNo(settings.enabled) << '\n'
         << "Hidden: " << yesNo(settings.hidden) << '\n'
         << "Allow demand start: " << yesNo(settings.allowDemandStart) << '\n'
         << "Allow hard terminate: " << yesNo(settings.allowHardTerminate) << '\n'
         << "Start when available: " << yesNo(settings.startWhenAvailable) << '\n'
         << "Execution time limit: " << settings.executionTimeLimit << '\n'
         << "Restart interval: " << settings.restartInterval << '\n'
         << "Restart count: " << settings.restartCount << '\n'
         << "Multiple instances: " << instancesText(settings.multipleInstances) << '\n'
         << "Disallow start on batteries: " << yesNo(settings.disallowStartIfOnBatteries) << '\n'
         << "Stop going on batteries: " << yesNo(settings.stopIfGoingOnBatteries) << '\n'
         << "Run only if idle: " << yesNo(settings.runOnlyIfIdle) << '\n'
         << "Run only if network available: " << yesNo(settings.runOnlyIfNetworkAvailable) << '\n'
         << "Wake to run: " << yesNo(settings.wakeToRun) << '\n'
         << "Delete expired task after: " << settings.deleteExpiredTaskAfter << '\n'
         << "Priority: " << settings.priority << '\n';
    printNotEnforced(out_, schedd::notEnforcedSettings(definition));
    // Progress is found by the task's full path. Only files whose decoded task name equals that
    // path exactly are shown, and nothing is printed when no such run lives.
    for (const auto& line : progress::runningProgressLines(task.path())) {
        out_ << line << '\n';
    }
}

void CtlCommands::showWorkItem(const std::string& name) {
    TaskScheduler scheduler(store_);
    auto item = scheduler.activate(name);
    const JobData& data = item->data();
    // jobForm(item->name()) names the item both here and in the progress lookup at the end, so a
    // runner's file must carry that same name to show up.
    out_ << "Work item: " << jobForm(item->name()) << '\n'
         << "Status: " << workItemStatusText(item->getStatus()) << '\n'
         << "Next run: " << formatLocalTime(item->getNextRunTime()) << '\n'
         << "Last run: " << formatLocalTime(item->getMostRecentRunTime()) << '\n'
         << "Last result: " << schedd::describeResult(item->getExitCode()) << '\n'
         << "Program: " << data.applicationName << '\n'
         << "Parameters: " << data.parameters << '\n'
         << "Working directory: " << data.workingDirectory << '\n'
         << "Comment: " << data.comment << '\n'
         << "Creator: " << data.creator << '\n'
         << "Account: " << data.accountName << '\n'
         << "Flags: " << data.flags << '\n'
         << "Priority: " << data.priority << '\n'
         << "Max run time (ms): " << data.maxRunTimeMs << '\n'
         << "Idle wait (min): " << data.idleMinutes << ", deadline " << data.deadlineMinutes
         << '\n';
    // Trigger strings come from the work item itself and are numbered from 1.
    for (std::uint16_t index = 0; index < item->getTriggerCount(); ++index) {
        out_ << "Trigger " << index + 1 << ": " << item->getTriggerString(index) << '\n';
    }
    printNotEnforced(out_, schedd::notEnforcedSettings(data));
    for (const auto& line : progress::runningProgressLines(jobForm(item->name()))) {
        out_ << line << '\n';
    }
}

void CtlCommands::next(const Invocation& invocation) {
    // Without --from, counting starts at the store's local now; otherwise it starts at the parsed
    // local time.
    SystemTime begin =
        invocation.from.empty() ? localNow(*store_) : parseLocalTime(invocation.from);
    auto count = static_cast<std::size_t>(invocation.count);
    std::vector<SystemTime> times;
    if (invocation.firstGeneration) {
        // The generation-1 query takes no end time and a 16-bit count.
        times = TaskScheduler(store_)
                    .activate(invocation.target)
                    ->getRunTimes(begin, std::nullopt, static_cast<std::uint16_t>(count));
    } else {
        TaskPath path = parseTaskPath(invocation.target);
        TaskService service(store_);
        service.connect();
        // The generation-2 query needs an end, so the window runs 100 calendar years past begin.
        // count caps how many times come back.
        SystemTime end = begin;
        end.wYear = static_cast<std::uint16_t>(end.wYear + 100);
        times = service.getFolder(path.folderPath()).getTask(path.name).runTimes(begin, end, count);
    }
    for (const auto& time : times) {
        out_ << formatLocalTime(time) << '\n';
    }
}

void CtlCommands::create(const std::string& taskText, std::istream& in, bool replace) {
    TaskPath path = parseTaskPath(taskText);
    // Never more than the store would take: a larger file is refused without holding it.
    std::string xml(taskservice::kMaxTaskXmlSize + 1, '\0');
    // read stops after kMaxTaskXmlSize + 1 bytes or at the end of input. gcount says how many
    // arrived, so the resize leaves exactly what was read.
    in.read(xml.data(), static_cast<std::streamsize>(xml.size()));
    xml.resize(static_cast<std::size_t>(in.gcount()));
    // An empty read means standard input held nothing at all.
    if (xml.empty()) {
        throw PlatformError(ErrorCode::InvalidArgument,
                            "No task XML on standard input for " + path.fullPath());
    }
    TaskService service(store_);
    service.connect();
    TaskFolder root = service.getFolder("\\");
    // A task without a folder part registers in the root folder.
    TaskFolder folder = root;
    if (!path.folder.empty()) {
        // A folder that cannot be opened is created instead, and the lookup's PlatformError is
        // dropped. Only errors from creating the folder reach the user.
        try {
            folder = service.getFolder(path.folderPath());
        } catch (const PlatformError&) {
            folder = root.createFolder(path.folderPath());
        }
    }
    // replace selects CreateOrUpdate; otherwise plain Create is used.
    folder.registerTask(path.name, xml,
                        replace ? registration::CreateOrUpdate : registration::Create);
}

void CtlCommands::exportTask(const std::string& taskText) {
    TaskPath path = parseTaskPath(taskText);
    TaskService service(store_);
    service.connect();
    // The XML is written as the task returns it, without an added line end.
    out_ << service.getFolder(path.folderPath()).getTask(path.name).xml();
}

void CtlCommands::runOrEnd(const Invocation& invocation) {
    std::string key;
    // The task must exist here: the service would only say it does not know the key.
    if (invocation.firstGeneration) {
        key = TaskScheduler(store_).activate(invocation.target)->stateKey();
    } else {
        TaskPath path = parseTaskPath(invocation.target);
        TaskService service(store_);
        service.connect();
        key = service.getFolder(path.folderPath()).getTask(path.name).stateKey();
    }
    bool run = invocation.command == Command::Run;
    // The run request carries the store root, the key and a fourth, empty argument, while the end
    // request carries only root and key. The service's reply is printed followed by one line end.
    out_ << service_->request(
                run ? std::vector<std::string>{std::string(schedd::kRun), store_->root(), key, ""}
                    : std::vector<std::string>{std::string(schedd::kEnd), store_->root(), key})
         << '\n';
}

void CtlCommands::setEnabled(const Invocation& invocation, bool enabled) {
    if (invocation.firstGeneration) {
        auto item = TaskScheduler(store_).activate(invocation.target);
        std::uint32_t flags = item->getFlags();
        // Only the Disabled bit changes; all other flags are kept. The activated item is then
        // saved.
        item->setFlags(enabled ? flags & ~workitemflag::Disabled : flags | workitemflag::Disabled);
        item->save();
        return;
    }
    TaskPath path = parseTaskPath(invocation.target);
    TaskService service(store_);
    service.connect();
    // A generation-2 task is changed through the registered task itself, with no separate save
    // step here.
    service.getFolder(path.folderPath()).getTask(path.name).setEnabled(enabled);
}

void CtlCommands::remove(const Invocation& invocation) {
    if (invocation.firstGeneration) {
        // Generation-1 items are deleted by name through the scheduler, while generation-2 tasks
        // are deleted through their folder below.
        TaskScheduler(store_).deleteWorkItem(invocation.target);
        return;
    }
    TaskPath path = parseTaskPath(invocation.target);
    TaskService service(store_);
    service.connect();
    service.getFolder(path.folderPath()).deleteTask(path.name);
}

}  // namespace zantrel::schedctl
