/*
 * Wraps one scheduled task in either of two scheduler generations, chosen per call by asking the
 * owning scheduler RunningVistaOrLater. The older generation works through a work item, which each
 * call reads or changes directly. The newer one edits an in-memory task definition and reads
 * status, results and run times from the registered task. Edits to the definition reach the
 * scheduler only when registerDefinition runs, through Save, Deactivate(true) or
 * SetAccountInformation with a password. currentAction_ is a 1-based index into the definition's
 * actions, and 0 means none is chosen. Most accessors reach their object through the Require
 * helpers, which throw ETaskError "not activated" when it is absent.
 */
#include "TTaskItem.h"

#include <charconv>
#include <istream>
#include <ostream>

#include "ConvertError.h"
#include "DateTimeHelpers.h"
#include "PlatformError.h"
#include "RegisteredTask.h"
#include "SchedulerCodes.h"
#include "SchedulerErrors.h"
#include "StoreNames.h"
#include "TTaskScheduler.h"
#include "TTrigger.h"
#include "TTriggers.h"
#include "TaskDefinition.h"
#include "TaskFolder.h"
#include "TaskScheduler.h"
#include "TaskValueTables.h"
#include "WorkItem.h"

namespace zantrel::scheduler {
namespace {

using platform::ErrorCode;
using platform::PlatformError;
using taskservice::Action;
using taskservice::ActionType;

// An all-ones millisecond count, which SetMaxRunTime writes as the duration "PT0S" instead of
// converting it.
constexpr std::uint32_t kNoTimeLimit = 0xFFFFFFFF;
// SetMaxRunTime divides by this and drops the remainder: 90000 ms becomes 1 minute, "PT1M".
constexpr std::uint32_t kMillisecondsPerMinute = 60000;
// The largest byte count SetBinaryData hands to the work item.
constexpr std::size_t kMaxWorkItemData = 65535;

taskservice::SystemTime toStoreTime(const SYSTEMTIME& time) {
    return {time.wYear, time.wMonth,  time.wDayOfWeek, time.wDay,
            time.wHour, time.wMinute, time.wSecond,    time.wMilliseconds};
}

TDateTime toDateTime(const taskservice::SystemTime& time) {
    SYSTEMTIME record;
    record.wYear = time.wYear;
    record.wMonth = time.wMonth;
    record.wDayOfWeek = time.wDayOfWeek;
    record.wDay = time.wDay;
    record.wHour = time.wHour;
    record.wMinute = time.wMinute;
    record.wSecond = time.wSecond;
    record.wMilliseconds = time.wMilliseconds;
    return SystemTimeToDate(record);
}

// A run time the scheduler does not have reads as 0 ("never").
TDateTime toDateTime(const std::optional<taskservice::SystemTime>& time) {
    return time ? toDateTime(*time) : 0;
}

// Accepts one optional leading '+' and needs every remaining character to be consumed. "+3" gives
// 3, while "", "3x" and values past int's range throw EConvertError quoting the text.
int toInteger(const std::string& text) {
    int value = 0;
    const char* begin = text.data();
    if (!text.empty() && text.front() == '+') {
        ++begin;
    }
    auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw EConvertError("'" + text + "' is not a valid integer value");
    }
    return value;
}

}  // namespace

// Older-generation item. The key is kept as given, Name() derives the plain name from it, and the
// trigger collection is built with a reference back to this item.
TTaskItem::TTaskItem(TTaskScheduler& owner, std::string key,
                     std::shared_ptr<taskservice::WorkItem> workItem)
    : owner_(owner),
      taskName_(std::move(key)),
      workItem_(std::move(workItem)),
      triggers_(std::make_unique<TTriggers>(*this)) {}

// Newer-generation item. A definition is always held, while the registered task is absent for a
// task not yet registered. This constructor leaves workItem_ empty, so calls that reach only the
// work item report "not activated".
TTaskItem::TTaskItem(TTaskScheduler& owner, std::string key,
                     std::optional<taskservice::RegisteredTask> registeredTask,
                     taskservice::TaskDefinition definition)
    : owner_(owner),
      taskName_(std::move(key)),
      definition_(std::make_unique<taskservice::TaskDefinition>(std::move(definition))),
      triggers_(std::make_unique<TTriggers>(*this)) {
    if (registeredTask) {
        registered_ = std::make_unique<taskservice::RegisteredTask>(std::move(*registeredTask));
    }
}

TTaskItem::~TTaskItem() = default;

bool TTaskItem::RunningVistaOrLater() const {
    return owner_.RunningVistaOrLater();
}

std::string TTaskItem::Name() const {
    return taskservice::plainForm(taskName_);
}

void TTaskItem::notActivated() const {
    throw ETaskError("Task \"" + Name() + "\" is not activated.");
}

// When only a registered task is held, its queryWorkItem is asked first, so any failure it raises
// comes before the "not activated" error. notActivated always throws, so control never leaves the
// end of this helper or of requireRegisteredTask.
taskservice::WorkItem& TTaskItem::RequireWorkItem() {
    if (workItem_) {
        return *workItem_;
    }
    if (registered_) {
        registered_->queryWorkItem();
    }
    notActivated();
}

const taskservice::RegisteredTask& TTaskItem::requireRegisteredTask() {
    if (registered_) {
        return *registered_;
    }
    if (workItem_) {
        workItem_->queryRegisteredTask();
    }
    notActivated();
}

taskservice::TaskDefinition& TTaskItem::RequireDefinition() {
    if (!definition_) {
        notActivated();
    }
    return *definition_;
}

// --- lifecycle and commands ------------------------------------------------------------

void TTaskItem::Activate() {
    // Under the newer generation the definition is already held, so only the triggers are rebuilt.
    if (RunningVistaOrLater()) {
        triggers_->InitTriggers();
        return;
    }
    taskservice::TaskScheduler* scheduler = owner_.Scheduler1();
    if (scheduler == nullptr) {
        throw ESchedulerError("Task Scheduler service is not running.");
    }
    // Drops the old work item first, so a failed activation leaves the item inactive instead of
    // holding a stale one.
    workItem_.reset();
    try {
        workItem_ = scheduler->activate(taskName_);
    } catch (const PlatformError&) {
        throw ESchedulerError("Could not activate \"" + Name() + "\" task.");
    }
    // Triggers are read only once the work item exists.
    triggers_->InitTriggers();
}

void TTaskItem::Deactivate(bool saveChanges) {
    // The newer generation keeps its definition and registered task. Deactivate(false) changes
    // nothing there.
    if (RunningVistaOrLater()) {
        if (saveChanges) {
            registerDefinition();
        }
        return;
    }
    taskservice::WorkItem& workItem = RequireWorkItem();
    // Triggers are written back into the work item before saving, and only when the item reports
    // changes. The work item is dropped in either case, so later calls report "not activated"
    // until Activate runs again.
    if (saveChanges && workItem.isDirty()) {
        triggers_->UpdateTriggers();
        workItem.save("", true);
    }
    workItem_.reset();
}

void TTaskItem::registerDefinition() {
    taskservice::TaskDefinition& definition = RequireDefinition();
    taskservice::TaskFolder folder = owner_.CurrentFolder();
    // Creates or updates the task under its plain name in the owner's current folder, with no
    // credentials and the definition's own logon type. The returned registration replaces
    // registered_, so Status, Run and run times read the new one.
    taskservice::RegisteredTask registered =
        folder.registerTaskDefinition(Name(), definition, taskservice::registration::CreateOrUpdate,
                                      "", "", definition.principal.logonType, "");
    registered_ = std::make_unique<taskservice::RegisteredTask>(std::move(registered));
}

void TTaskItem::Save() {
    if (RunningVistaOrLater()) {
        registerDefinition();
        return;
    }
    RequireWorkItem().save("", true);
}

void TTaskItem::Save(const std::string& name) {
    taskservice::WorkItem& workItem = RequireWorkItem();
    std::string currentFile = workItem.getCurFile();
    // Keeps the current file's path up to and including the last '/': "/jobs/a.job" gives
    // "/jobs/". With no '/', rfind's npos plus one wraps to 0 and the folder is empty.
    std::string folder = currentFile.substr(0, currentFile.rfind('/') + 1);
    std::string key = taskservice::jobForm(name);
    workItem.save(folder + key, true);
    // The new key is kept only after the save returned, so a throwing save leaves the old name.
    taskName_ = key;
}

void TTaskItem::Run() {
    if (RunningVistaOrLater()) {
        requireRegisteredTask().run("");
        return;
    }
    RequireWorkItem().run();
}

void TTaskItem::Terminate() {
    RequireWorkItem().terminate();
}

// Activates lazily when neither object is held. The RequireWorkItem call makes a newer-generation
// item report through queryWorkItem or "not activated" instead of returning an empty pointer.
std::shared_ptr<taskservice::WorkItem> TTaskItem::GetInterface() {
    if (!workItem_ && !registered_) {
        Activate();
    }
    RequireWorkItem();
    return workItem_;
}

void TTaskItem::SetAccountInformation(const std::string& accountName, const std::string& password) {
    if (!RunningVistaOrLater()) {
        RequireWorkItem().setAccountInformation(accountName, password);
        return;
    }
    taskservice::TaskDefinition& definition = RequireDefinition();
    // The account is set in the definition in every case. Only with a non-empty password is the
    // task registered at once with password logon; otherwise the change waits for Save.
    definition.principal.userId = accountName;
    if (!password.empty()) {
        owner_.CurrentFolder().registerTaskDefinition(
            Name(), definition, taskservice::registration::CreateOrUpdate, accountName, password,
            taskservice::LogonType::Password, "");
    }
}

void TTaskItem::GetRunTimes(TDateTime beginTime, TDateTime endTime, std::uint16_t& count,
                            TDateTimeArray& timesArray) {
    taskservice::WorkItem& workItem = RequireWorkItem();
    std::optional<taskservice::SystemTime> end;
    // An end time of 1.0 or less means "never", so the range is left open.
    if (endTime >= 1.0) {
        end = toStoreTime(DateToSystemTime(endTime));
    }
    // count goes into getRunTimes and is then overwritten with the number of times returned.
    // timesArray is emptied first, so it holds exactly these times.
    std::vector<taskservice::SystemTime> times =
        workItem.getRunTimes(toStoreTime(DateToSystemTime(beginTime)), end, count);
    count = static_cast<std::uint16_t>(times.size());
    timesArray.clear();
    for (const taskservice::SystemTime& time : times) {
        timesArray.push_back(toDateTime(time));
    }
}

void TTaskItem::GetBinaryData(std::ostream& stream) {
    std::vector<unsigned char> bytes = RequireWorkItem().getWorkItemData();
    if (!bytes.empty()) {
        stream.write(reinterpret_cast<const char*>(bytes.data()),
                     static_cast<std::streamsize>(bytes.size()));
    }
}

void TTaskItem::SetBinaryData(std::istream& stream) {
    taskservice::WorkItem& workItem = RequireWorkItem();
    // Measures the bytes left from the current position by seeking to the end and back. For a
    // 10-byte stream at position 4 this stores 6 bytes. A negative position covers a tellg
    // failure.
    std::streampos position = stream.tellg();
    stream.seekg(0, std::ios::end);
    std::streampos size = stream.tellg();
    stream.seekg(position);
    if (position < 0 || size <= position) {
        return;  // a stream at its end leaves the stored data as it was
    }
    auto count = static_cast<std::size_t>(size - position);
    if (count > kMaxWorkItemData) {
        // Truncating to 16 bits would store part of the data and report success.
        throw PlatformError(ErrorCode::InvalidArgument,
                            "Task \"" + Name() + "\": " + std::to_string(count) +
                                " bytes of private data are more than the 65535 allowed");
    }
    std::vector<unsigned char> bytes(count);
    stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    workItem.setWorkItemData(bytes);
}

// --- read-only properties ----------------------------------------------------------------

std::string TTaskItem::CurFile() {
    return RequireWorkItem().getCurFile();
}

bool TTaskItem::IsDirty() {
    return RequireWorkItem().isDirty();
}

std::string TTaskItem::AccountName() {
    if (RunningVistaOrLater()) {
        return RequireDefinition().principal.userId;
    }
    return RequireWorkItem().getAccountInformation();
}

std::uint32_t TTaskItem::ExitCode() {
    if (RunningVistaOrLater()) {
        return requireRegisteredTask().lastTaskResult();
    }
    return RequireWorkItem().getExitCode();
}

TTaskStatus TTaskItem::Status() {
    if (RunningVistaOrLater()) {
        return StatusOfTaskState(requireRegisteredTask().state());
    }
    return StatusOfWorkItemCode(RequireWorkItem().getStatus());
}

TDateTime TTaskItem::MostRecentRunTime() {
    if (RunningVistaOrLater()) {
        return toDateTime(requireRegisteredTask().lastRunTime());
    }
    return toDateTime(RequireWorkItem().getMostRecentRunTime());
}

TDateTime TTaskItem::NextRunTime() {
    if (RunningVistaOrLater()) {
        return toDateTime(requireRegisteredTask().nextRunTime());
    }
    return toDateTime(RequireWorkItem().getNextRunTime());
}

// Under the older generation this first checks for a work item, so an inactive task throws here.
// The newer generation returns the collection without a check.
TTriggers& TTaskItem::Triggers() {
    if (!RunningVistaOrLater()) {
        RequireWorkItem();
    }
    return *triggers_;
}

std::string TTaskItem::TriggerString() {
    TTriggers& triggers = Triggers();
    if (triggers.Count() == 0) {
        return "Task not scheduled";
    }
    if (triggers.Count() == 1) {
        return triggers.Items(0).AsString();
    }
    return "Multiple schedule times";
}

// --- program, comment, creator -------------------------------------------------------------

Action& TTaskItem::programAction(bool createWhenEmpty) {
    // With createWhenEmpty and no actions, an Exec action is created and made current. Otherwise
    // currentAction_ is used as it stands, and requireType rejects an action of another kind.
    taskservice::TaskDefinition& definition = RequireDefinition();
    if (createWhenEmpty && definition.actions.count() == 0) {
        definition.actions.create(ActionType::Exec);
        currentAction_ = 1;
    }
    Action& action = definition.actions.item(currentAction_);
    action.requireType(ActionType::Exec);
    return action;
}

std::string TTaskItem::ApplicationName() {
    if (!RunningVistaOrLater()) {
        return RequireWorkItem().getApplicationName();
    }
    taskservice::TaskDefinition& definition = RequireDefinition();
    // This read never changes currentAction_. With none chosen, no actions give "Empty", two or
    // more give "Multiple actions", and exactly one is shown.
    int index = currentAction_;
    if (index == 0) {
        if (definition.actions.count() == 0) {
            return "Empty";
        }
        if (definition.actions.count() > 1) {
            return "Multiple actions";
        }
        index = 1;
    }
    const Action& action = definition.actions.item(index);
    switch (action.type) {
        case ActionType::Exec:
            return action.path;
        case ActionType::ComHandler:
            return "COM Object";
        case ActionType::SendEmail:
            return "Send e-mail";
        case ActionType::ShowMessage:
            return "Display message";
    }
    return "";
}

void TTaskItem::SetApplicationName(const std::string& value) {
    if (!RunningVistaOrLater()) {
        RequireWorkItem().setApplicationName(value);
        return;
    }
    programAction(true).path = value;
}

std::string TTaskItem::Parameters() {
    if (!RunningVistaOrLater()) {
        return RequireWorkItem().getParameters();
    }
    // Checks the definition first so an inactive item reports "not activated". Then the first
    // action is chosen, and this choice stays for later calls.
    RequireDefinition();
    if (currentAction_ < 1) {
        currentAction_ = 1;
    }
    return programAction(false).arguments;
}

void TTaskItem::SetParameters(const std::string& value) {
    if (!RunningVistaOrLater()) {
        RequireWorkItem().setParameters(value);
        return;
    }
    programAction(true).arguments = value;
}

std::string TTaskItem::WorkingDirectory() {
    if (!RunningVistaOrLater()) {
        return RequireWorkItem().getWorkingDirectory();
    }
    // This read passes createWhenEmpty, so on an action-less definition it adds an Exec action.
    return programAction(true).workingDirectory;
}

void TTaskItem::SetWorkingDirectory(const std::string& value) {
    if (!RunningVistaOrLater()) {
        RequireWorkItem().setWorkingDirectory(value);
        return;
    }
    programAction(true).workingDirectory = value;
}

std::string TTaskItem::Comment() {
    if (!RunningVistaOrLater()) {
        return RequireWorkItem().getComment();
    }
    // Asks for the registered task although the text comes from the definition, so a task not yet
    // registered reports "not activated".
    requireRegisteredTask();
    return RequireDefinition().registrationInfo.description;
}

void TTaskItem::SetComment(const std::string& value) {
    if (!RunningVistaOrLater()) {
        RequireWorkItem().setComment(value);
        return;
    }
    RequireDefinition().registrationInfo.description = value;
}

std::string TTaskItem::Creator() {
    if (!RunningVistaOrLater()) {
        return RequireWorkItem().getCreator();
    }
    return RequireDefinition().registrationInfo.author;
}

void TTaskItem::SetCreator(const std::string& value) {
    if (!RunningVistaOrLater()) {
        RequireWorkItem().setCreator(value);
        return;
    }
    RequireDefinition().registrationInfo.author = value;
}

// --- limits, idle, priority ------------------------------------------------------------------

std::uint32_t TTaskItem::MaxRunTime() {
    // Reads only the work item, under either generation.
    return RequireWorkItem().getMaxRunTime();
}

void TTaskItem::SetMaxRunTime(std::uint32_t milliseconds) {
    if (!RunningVistaOrLater()) {
        RequireWorkItem().setMaxRunTime(milliseconds);
        return;
    }
    // 5400000 ms is 90 minutes and becomes "PT1H30M". The all-ones value becomes "PT0S".
    RequireDefinition().settings.executionTimeLimit =
        milliseconds == kNoTimeLimit ? "PT0S"
                                     : MinutesToDuration(milliseconds / kMillisecondsPerMinute);
}

TIdleTime TTaskItem::IdleTime() {
    TIdleTime idle;
    RequireWorkItem().getIdleWait(idle.wIdleMinutes, idle.wDeadlineMinutes);
    return idle;
}

void TTaskItem::SetIdleTime(const TIdleTime& value) {
    RequireWorkItem().setIdleWait(value.wIdleMinutes, value.wDeadlineMinutes);
}

TTaskPriority TTaskItem::Priority() {
    // The class word is mapped through the program's value tables, both ways.
    return PriorityOfClass(RequireWorkItem().getPriority());
}

void TTaskItem::SetPriority(TTaskPriority value) {
    RequireWorkItem().setPriority(PriorityClassOf(value));
}

// --- flags and settings ----------------------------------------------------------------------

TTaskFlags TTaskItem::Flags() {
    // A registered task has no flag word: RequireWorkItem answers NoInterface for it.
    return FlagsOfWord(RequireWorkItem().getFlags());
}

void TTaskItem::SetFlags(TTaskFlags flags) {
    RequireWorkItem().setFlags(FlagWordOf(flags));
}

TTaskVistaFlags TTaskItem::VistaFlags() {
    TTaskVistaFlags flags;
    if (!RunningVistaOrLater()) {
        return flags;
    }
    taskservice::TaskDefinition& definition = RequireDefinition();
    // Walks every ordinal up to tfvWakeToRun and reads the definition field VistaFlagValue maps it
    // to. The older generation gets the empty set.
    for (int ordinal = 0; ordinal <= static_cast<int>(TTaskVistaFlag::tfvWakeToRun); ++ordinal) {
        auto flag = static_cast<TTaskVistaFlag>(ordinal);
        if (*VistaFlagValue(definition, flag)) {
            flags.insert(flag);
        }
    }
    // tfvNeedLogon comes from the principal's logon type, not from a settings field.
    if (definition.principal.logonType == taskservice::LogonType::InteractiveToken) {
        flags.insert(TTaskVistaFlag::tfvNeedLogon);
    }
    return flags;
}

void TTaskItem::SetVistaFlags(TTaskVistaFlags flags) {
    if (!RunningVistaOrLater()) {
        return;
    }
    taskservice::TaskDefinition& definition = RequireDefinition();
    // Every ordinal through tfvWakeToRun is overwritten, so flags missing from the set are
    // cleared. The logon type is not touched here.
    for (int ordinal = 0; ordinal <= static_cast<int>(TTaskVistaFlag::tfvWakeToRun); ++ordinal) {
        auto flag = static_cast<TTaskVistaFlag>(ordinal);
        *VistaFlagValue(definition, flag) = flags.contains(flag);
    }
}

bool TTaskItem::GetVistaFlag(TTaskVistaFlag flag) {
    if (!RunningVistaOrLater()) {
        return false;
    }
    // A flag with no mapped field reads false, and SetVistaFlag ignores it.
    bool* value = VistaFlagValue(RequireDefinition(), flag);
    return value != nullptr && *value;
}

void TTaskItem::SetVistaFlag(TTaskVistaFlag flag, bool value) {
    if (!RunningVistaOrLater()) {
        return;
    }
    if (bool* target = VistaFlagValue(RequireDefinition(), flag)) {
        *target = value;
    }
}

void TTaskItem::GetTimeProperties(TTaskTimeProperties& properties) {
    // The older generation leaves every field of properties as it was.
    if (!RunningVistaOrLater()) {
        return;
    }
    const taskservice::TaskSettings& settings = RequireDefinition().settings;
    properties.ExecutionTimeLimit = settings.executionTimeLimit;
    properties.RestartInterval = settings.restartInterval;
    // The restart count travels as decimal text.
    properties.RestartCount = std::to_string(settings.restartCount);
    properties.DeleteExpiredTaskAfter = settings.deleteExpiredTaskAfter;
    properties.IdleWaitTimeout = settings.idleSettings.waitTimeout;
    properties.IdleDuration = settings.idleSettings.idleDuration;
}

void TTaskItem::SetTimeProperties(const TTaskTimeProperties& properties) {
    if (!RunningVistaOrLater()) {
        return;
    }
    taskservice::TaskSettings& settings = RequireDefinition().settings;
    settings.executionTimeLimit = properties.ExecutionTimeLimit;
    settings.restartInterval = properties.RestartInterval;
    // Parsing may throw EConvertError. The two fields above are already written by then, while the
    // ones below keep their old values.
    settings.restartCount = toInteger(properties.RestartCount);
    settings.deleteExpiredTaskAfter = properties.DeleteExpiredTaskAfter;
    settings.idleSettings.waitTimeout = properties.IdleWaitTimeout;
    settings.idleSettings.idleDuration = properties.IdleDuration;
}

// --- actions ---------------------------------------------------------------------------------

int TTaskItem::ActionsCount() {
    // The older generation reports 0 actions.
    return RunningVistaOrLater() ? RequireDefinition().actions.count() : 0;
}

void TTaskItem::InsertAction(int type) {
    if (!RunningVistaOrLater()) {
        return;
    }
    // The int is cast to an action type without a range check. The current action is not changed.
    RequireDefinition().actions.create(static_cast<ActionType>(type));
}

void TTaskItem::RemoveAction(int index) {
    if (!RunningVistaOrLater()) {
        return;
    }
    taskservice::TaskDefinition& definition = RequireDefinition();
    // Indexes are 1-based, and one out of range is ignored. currentAction_ is not adjusted after a
    // removal.
    if (index > 0 && index <= definition.actions.count()) {
        definition.actions.remove(index);
    }
}

std::string TTaskItem::readActionField(int type, std::string Action::*field) {
    if (!RunningVistaOrLater()) {
        return "";
    }
    taskservice::TaskDefinition& definition = RequireDefinition();
    // With no action chosen, reads give the empty text.
    if (currentAction_ <= 0) {
        return "";
    }
    const Action& action = definition.actions.item(currentAction_);
    // The current action must be of the requested kind, and the member pointer picks the field to
    // return.
    action.requireType(static_cast<ActionType>(type));
    return action.*field;
}

void TTaskItem::writeActionField(int type, std::string Action::*field, const std::string& value) {
    // There is no generation check here. An older-generation item holds no definition, so
    // RequireDefinition throws "not activated"; with no action chosen the write is dropped.
    taskservice::TaskDefinition& definition = RequireDefinition();
    if (currentAction_ <= 0) {
        return;
    }
    Action& action = definition.actions.item(currentAction_);
    action.requireType(static_cast<ActionType>(type));
    action.*field = value;
}

std::string TTaskItem::MailSendTo() {
    // Each mail accessor pair reads or writes one field of the current action and needs it to be
    // an e-mail action.
    return readActionField(kActionEmail, &Action::to);
}
void TTaskItem::SetMailSendTo(const std::string& value) {
    writeActionField(kActionEmail, &Action::to, value);
}
std::string TTaskItem::MailSendFrom() {
    return readActionField(kActionEmail, &Action::from);
}
void TTaskItem::SetMailSendFrom(const std::string& value) {
    writeActionField(kActionEmail, &Action::from, value);
}
std::string TTaskItem::MailSubject() {
    return readActionField(kActionEmail, &Action::subject);
}
void TTaskItem::SetMailSubject(const std::string& value) {
    writeActionField(kActionEmail, &Action::subject, value);
}
std::string TTaskItem::MailContent() {
    return readActionField(kActionEmail, &Action::body);
}
void TTaskItem::SetMailContent(const std::string& value) {
    writeActionField(kActionEmail, &Action::body, value);
}
std::string TTaskItem::MailServer() {
    return readActionField(kActionEmail, &Action::server);
}
void TTaskItem::SetMailServer(const std::string& value) {
    writeActionField(kActionEmail, &Action::server, value);
}
std::string TTaskItem::MessTitle() {
    // The message accessors do the same for a message action's title and text.
    return readActionField(kActionMessage, &Action::title);
}
void TTaskItem::SetMessTitle(const std::string& value) {
    writeActionField(kActionMessage, &Action::title, value);
}
std::string TTaskItem::MessText() {
    return readActionField(kActionMessage, &Action::messageBody);
}
void TTaskItem::SetMessText(const std::string& value) {
    writeActionField(kActionMessage, &Action::messageBody, value);
}

void TTaskItem::GetTasksLists(std::vector<std::string>& details, std::vector<std::string>& kinds) {
    // The actions as stored, not the definition being edited.
    for (const Action& action : requireRegisteredTask().definition().actions.all()) {
        switch (action.type) {
            case ActionType::Exec:
                kinds.push_back("Start a programm");
                details.push_back(action.path);
                break;
            case ActionType::SendEmail:
                kinds.push_back("Send e-mail");
                details.push_back(action.to + " " + action.subject);
                break;
            case ActionType::ShowMessage:
                kinds.push_back("Display message");
                details.push_back(action.title);
                break;
            case ActionType::ComHandler:
                break;
        }
    }
}

}  // namespace zantrel::scheduler
