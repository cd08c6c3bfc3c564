/*
 * Keeps one connection to the task scheduler, either a generation-1.0 TaskScheduler or a
 * generation-2.0 TaskService, chosen at each Open by RunningVistaOrLater, and a list of TTaskItem
 * objects built from it. Refresh empties the list, fills it through offer, which lets
 * OnBeforeTaskAdded drop items, and then sorts it. ActivateTask, CreateNewItem and DeleteTask look
 * keys up by bisection in that sorted list and insert or erase at the position found, so the list
 * has to stay sorted between calls. Keys are the job form of a name under 1.0 and the name itself
 * under 2.0. Calls that need the connection of the current generation throw ESchedulerError
 * without it.
 */
#include "TTaskScheduler.h"

#include <algorithm>

#include "PlatformError.h"
#include "RegisteredTask.h"
#include "RegisteredTaskCollection.h"
#include "SchedulerCodes.h"
#include "SchedulerErrors.h"
#include "SchedulerServiceControl.h"
#include "StoreNames.h"
#include "SystemInfo.h"
#include "TTaskItem.h"
#include "TaskFolder.h"
#include "TaskScheduler.h"
#include "TaskService.h"
#include "TextHelpers.h"
#include "WorkItem.h"

namespace zantrel::scheduler {
namespace {

using platform::PlatformError;

// Message of each ESchedulerError raised because the connection of the current generation is
// missing or the service could not be started.
constexpr const char* kNotRunning = "Task Scheduler service is not running.";
constexpr const char* kRootFolder = "\\";

[[noreturn]] void serviceNotRunning() {
    throw ESchedulerError(kNotRunning);
}

// Flags of a new generation-1.0 work item.
constexpr TTaskFlags kNewWorkItemFlags{TTaskFlag::tfDontStartIfOnBatteries,
                                       TTaskFlag::tfKillIfGoingOnBatteries};

}  // namespace

// The generation is fixed here by IsVistaOrLater; only UseTaskScheduler1Only can move a later
// system back to 1.0.
TTaskScheduler::TTaskScheduler(std::shared_ptr<const taskservice::TaskStore> store,
                               std::shared_ptr<SchedulerServiceControl> service)
    : store_(std::move(store)), service_(std::move(service)), vistaOrLater_(IsVistaOrLater()) {}

TTaskScheduler::~TTaskScheduler() {
    // Items hold a reference to this object, so they are destroyed before any other member.
    Clear();
}

void TTaskScheduler::Open() {
    // Both connections are dropped first, so a failed start leaves the component inactive instead
    // of holding an old connection.
    scheduler1_.reset();
    service2_.reset();
    if (!StartScheduler()) {
        serviceNotRunning();
    }
    // The generation is read at each Open, which is why a change to UseTaskScheduler1Only waits
    // until then.
    if (RunningVistaOrLater()) {
        auto service = std::make_unique<taskservice::TaskService>(store_);
        service->connect();
        service2_ = std::move(service);
    } else {
        scheduler1_ = std::make_unique<taskservice::TaskScheduler>(store_);
    }
}

void TTaskScheduler::Close() {
    scheduler1_.reset();
    service2_.reset();
}

bool TTaskScheduler::Active() const {
    // Only the connection of the generation RunningVistaOrLater names now counts; changing
    // UseTaskScheduler1Only after Open can make an open component report inactive.
    return RunningVistaOrLater() ? service2_ != nullptr : scheduler1_ != nullptr;
}

void TTaskScheduler::SetActive(bool active) {
    if (active) {
        Open();
    } else {
        Close();
    }
}

bool TTaskScheduler::RunningVistaOrLater() const {
    return vistaOrLater_ && !useTaskScheduler1Only_;
}

bool TTaskScheduler::StartScheduler() {
    // startService is tried only when the service is not already running.
    return service_->serviceRunning() || service_->startService();
}

bool TTaskScheduler::SchedulerServiceRunning() {
    return service_->serviceRunning();
}

std::string TTaskScheduler::TargetComputer() const {
    if (RunningVistaOrLater()) {
        if (!service2_) {
            serviceNotRunning();
        }
        return service2_->targetServer();
    }
    // Under 1.0 without a connection the answer is the empty string, not an error.
    return scheduler1_ ? scheduler1_->getTargetComputer() : std::string();
}

void TTaskScheduler::SetTargetComputer(const std::string& computer) {
    if (RunningVistaOrLater()) {
        // Only Open makes the service object, after making sure the service runs.
        if (!service2_) {
            serviceNotRunning();
        }
        // Reconnects the existing service object to the named computer.
        service2_->connect(computer);
        return;
    }
    if (!scheduler1_) {
        serviceNotRunning();
    }
    scheduler1_->setTargetComputer(computer);
}

void TTaskScheduler::Refresh() {
    // The list is emptied first; should refreshVista or refreshJobs throw, the items offered so
    // far remain in scheduler order, because the sort below is skipped.
    Clear();
    if (RunningVistaOrLater()) {
        refreshVista();
    } else {
        refreshJobs();
    }
    // Sorted ignoring case; keys equal but for case are ordered by the case-sensitive
    // comparison, so that the lookup's bisection finds each of them.
    std::sort(items_.begin(), items_.end(), [](const auto& left, const auto& right) {
        int ignoringCase = CompareTextIgnoreCase(left->Key(), right->Key());
        return ignoringCase != 0 ? ignoringCase < 0
                                 : CompareTextWithCase(left->Key(), right->Key()) < 0;
    });
}

void TTaskScheduler::refreshVista() {
    if (!service2_) {
        serviceNotRunning();
    }
    taskservice::TaskFolder folder = CurrentFolder();
    // Hidden tasks are listed only when ShowHidden is set.
    taskservice::RegisteredTaskCollection tasks =
        folder.getTasks(showHidden_ ? taskservice::EnumHidden : 0);
    // The collection is numbered from 1 to count().
    for (int index = 1; index <= tasks.count(); ++index) {
        const taskservice::RegisteredTask& task = tasks.item(index);
        offer(std::make_unique<TTaskItem>(*this, task.name(), task, task.definition()));
    }
}

void TTaskScheduler::refreshJobs() {
    if (!scheduler1_) {
        serviceNotRunning();
    }
    for (const std::string& name : scheduler1_->enumWorkItems().names) {
        try {
            // Activation here only tests that the work item opens; the item is made without a work
            // item, which its Activate loads later.
            scheduler1_->activate(taskservice::jobForm(name));
        } catch (const PlatformError&) {
            continue;  // a work item that cannot be activated is not listed
        }
        offer(std::make_unique<TTaskItem>(*this, name, nullptr));
    }
}

void TTaskScheduler::offer(std::unique_ptr<TTaskItem> item) {
    // Without a handler each item is added; a handler clears canAdd to drop one.
    bool canAdd = true;
    if (onBeforeTaskAdded_) {
        onBeforeTaskAdded_(*this, *item, canAdd);
    }
    if (canAdd) {
        items_.push_back(std::move(item));
    }
}

void TTaskScheduler::Clear() {
    while (!items_.empty()) {
        items_.pop_back();
    }
}

TTaskItem& TTaskScheduler::Items(int index) const {
    // Valid indices run from 0 to Count()-1; an empty list rejects every index.
    if (index < 0 || index >= Count()) {
        throw ESchedulerError("Task index out of bounds (" + std::to_string(index) + ")");
    }
    return *items_[static_cast<std::size_t>(index)];
}

std::string TTaskScheduler::keyOf(const std::string& taskName) const {
    return RunningVistaOrLater() ? taskName : taskservice::jobForm(taskName);
}

// A smaller middle key moves low past it, anything else moves high below it. On a match low is set
// to the match, which also ends the loop since high is now below low. Without a match low ends at
// the insert position: keys "a","c" searched for "b" give middle 0 (smaller, low 1), then middle 1
// (greater, high 0), index 1. An empty list gives index 0.
bool TTaskScheduler::find(const std::string& key, std::size_t& index) const {
    bool found = false;
    std::ptrdiff_t low = 0;
    std::ptrdiff_t high = static_cast<std::ptrdiff_t>(items_.size()) - 1;
    while (low <= high) {
        std::ptrdiff_t middle = (low + high) / 2;
        int comparison = CompareTextWithCase(items_[static_cast<std::size_t>(middle)]->Key(), key);
        if (comparison < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (comparison == 0) {
                found = true;
                low = middle;
            }
        }
    }
    index = static_cast<std::size_t>(low);
    return found;
}

// The index must come from find on the same list, or the order the lookup relies on is lost.
TTaskItem& TTaskScheduler::insertItem(std::size_t index, std::unique_ptr<TTaskItem> item) {
    auto position =
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    return **position;
}

// Unlike Refresh, items added here and in CreateNewItem do not pass through OnBeforeTaskAdded.
TTaskItem* TTaskScheduler::ActivateTask(const std::string& taskName) {
    if (autoRefresh_) {
        Refresh();
    }
    std::string key = keyOf(taskName);
    std::size_t index = 0;
    // A listed task is answered without asking the scheduler.
    if (find(key, index)) {
        return items_[index].get();
    }
    if (RunningVistaOrLater()) {
        // Any failure here (no service, folder or task missing) means "no such task".
        try {
            if (!service2_) {
                return nullptr;
            }
            // The task is looked up by its name in the current folder, and the new item is placed
            // where find reported.
            taskservice::RegisteredTask task = CurrentFolder().getTask(taskName);
            return &insertItem(
                index, std::make_unique<TTaskItem>(*this, key, std::nullopt, task.definition()));
        } catch (const PlatformError&) {
            return nullptr;
        }
    }
    if (!scheduler1_) {
        return nullptr;
    }
    try {
        // Under 1.0 a failed activation means there is no such work item.
        scheduler1_->activate(key);
    } catch (const PlatformError&) {
        return nullptr;
    }
    return &insertItem(index, std::make_unique<TTaskItem>(*this, key, nullptr));
}

TTaskItem& TTaskScheduler::CreateNewItem(const std::string& taskName) {
    if (autoRefresh_) {
        Refresh();
    }
    std::string key = keyOf(taskName);
    const std::string duplicateText = "Task with the name \"" + taskName + "\" already exists.";
    std::size_t index = 0;
    // Under tdActivateFirst the listed item is answered unchanged.
    if (find(key, index)) {
        if (duplicate_ == TTaskDuplicate::tdError) {
            throw ETaskError(duplicateText);
        }
        return *items_[index];
    }
    if (RunningVistaOrLater()) {
        if (!service2_) {
            serviceNotRunning();
        }
        // Called only for its check; the definition is placed in no folder until the item
        // registers it.
        CurrentFolder();  // a missing folder fails here
        taskservice::TaskDefinition definition = service2_->newTask(0);
        // The new definition starts enabled, visible and with an interactive-token logon.
        definition.settings.enabled = true;
        definition.settings.hidden = false;
        definition.principal.logonType = taskservice::LogonType::InteractiveToken;
        return insertItem(
            index, std::make_unique<TTaskItem>(*this, key, std::nullopt, std::move(definition)));
    }
    if (!scheduler1_) {
        serviceNotRunning();
    }
    std::shared_ptr<taskservice::WorkItem> existing;
    try {
        // A stored but unlisted work item of the same name counts as a duplicate too; any platform
        // failure is taken as no such item.
        existing = scheduler1_->activate(key);
    } catch (const PlatformError&) {
        existing = nullptr;
    }
    if (existing) {
        if (duplicate_ == TTaskDuplicate::tdError) {
            throw ETaskError(duplicateText);
        }
        return insertItem(index, std::make_unique<TTaskItem>(*this, key, existing));
    }
    TTaskItem& item =
        insertItem(index, std::make_unique<TTaskItem>(*this, key, scheduler1_->newWorkItem(key)));
    // A fresh work item starts with the kNewWorkItemFlags pair.
    item.SetFlags(kNewWorkItemFlags);
    return item;
}

void TTaskScheduler::DeleteTask(const std::string& taskName) {
    std::string key = keyOf(taskName);
    std::size_t index = 0;
    if (find(key, index)) {
        // The list entry is erased before the scheduler call, so the task is out of the list even
        // when the deletion below throws.
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    if (RunningVistaOrLater()) {
        // Under 2.0 the key is the name itself; plainForm is applied to it before deleting from
        // the current folder.
        CurrentFolder().deleteTask(taskservice::plainForm(key), 0);
        return;
    }
    if (!scheduler1_) {
        serviceNotRunning();
    }
    // Under 1.0 the job-form key is what the scheduler deletes.
    scheduler1_->deleteWorkItem(key);
}

taskservice::TaskFolder TTaskScheduler::CurrentFolder() const {
    if (!service2_) {
        serviceNotRunning();
    }
    // The folder is fetched afresh from the stored path on each call.
    return service2_->getFolder(currentFolderPath_);
}

taskservice::TaskFolder TTaskScheduler::rootFolder() const {
    if (!service2_) {
        serviceNotRunning();
    }
    return service2_->getFolder(kRootFolder);
}

std::optional<taskservice::TaskFolder> TTaskScheduler::CreateFolder(const std::string& fullPath) {
    if (!RunningVistaOrLater()) {
        return std::nullopt;
    }
    // Folder paths are resolved from the root, not from the current folder.
    return rootFolder().createFolder(fullPath, "");
}

void TTaskScheduler::DeleteFolder(const std::string& fullPath) {
    if (RunningVistaOrLater()) {
        rootFolder().deleteFolder(fullPath, 0);
    }
}

bool TTaskScheduler::FolderExists(const std::string& fullPath) {
    if (!RunningVistaOrLater()) {
        return false;
    }
    taskservice::TaskFolder root = rootFolder();
    // Only a failed lookup answers false; a missing connection still throws ESchedulerError from
    // rootFolder.
    try {
        root.getFolder(fullPath);
        return true;
    } catch (const PlatformError&) {
        return false;
    }
}

std::optional<taskservice::TaskFolder> TTaskScheduler::VistaRootFolder() {
    if (!RunningVistaOrLater()) {
        return std::nullopt;
    }
    return rootFolder();
}

std::vector<taskservice::TaskFolder> TTaskScheduler::VistaRootFolders() {
    if (!RunningVistaOrLater()) {
        return {};
    }
    return rootFolder().getFolders(0);
}

void TTaskScheduler::SetVistaSelectedFolder(const taskservice::TaskFolder& folder) {
    // Only the path is kept; the list still shows the old folder until the next Refresh.
    currentFolderPath_ = folder.path();
}

}  // namespace zantrel::scheduler
