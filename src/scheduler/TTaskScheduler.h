#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TaskTypes.h"

namespace zantrel::taskservice {
class TaskFolder;
class TaskScheduler;
class TaskService;
class TaskStore;
}  // namespace zantrel::taskservice

namespace zantrel::scheduler {

class SchedulerServiceControl;
class TTaskItem;
class TTaskScheduler;

// Filter for listed tasks: leave canAdd false to keep the task out of the list.
using TOnBeforeTaskAddedEvent =
    std::function<void(TTaskScheduler& sender, TTaskItem& task, bool& canAdd)>;

// The one way into the task scheduler, under both generations: connection, the list of
// tasks of the current folder (sorted by name), lookup, creation, deletion and folders.
// Scheduler failures throw platform::PlatformError; the layer's own ESchedulerError,
// ETaskError.
class TTaskScheduler {
  public:
    // A closed component on `store`; the generation comes from IsVistaOrLater.
    TTaskScheduler(std::shared_ptr<const taskservice::TaskStore> store,
                   std::shared_ptr<SchedulerServiceControl> service);
    ~TTaskScheduler();
    TTaskScheduler(const TTaskScheduler&) = delete;
    TTaskScheduler& operator=(const TTaskScheduler&) = delete;

    // Connects to the local scheduler of the chosen generation (dropping any connection).
    void Open();
    // Drops the connection; the list stays.
    void Close();
    bool Active() const;
    void SetActive(bool active);

    // Generation 2.0 unless the system is older or UseTaskScheduler1Only is set.
    bool RunningVistaOrLater() const;
    bool UseTaskScheduler1Only() const { return useTaskScheduler1Only_; }
    // Takes effect at the next Open.
    void SetUseTaskScheduler1Only(bool value) { useTaskScheduler1Only_ = value; }

    // True when the scheduler service runs, starting it when it does not.
    bool StartScheduler();
    bool SchedulerServiceRunning();

    // The connected computer ("" = local when not connected under generation 1.0).
    std::string TargetComputer() const;
    void SetTargetComputer(const std::string& computer);

    // Always "2.0.3.0"; setting it changes nothing.
    std::string Version() const { return "2.0.3.0"; }
    void SetVersion(const std::string&) {}

    bool AutoRefresh() const { return autoRefresh_; }
    void SetAutoRefresh(bool value) { autoRefresh_ = value; }
    TTaskDuplicate Duplicate() const { return duplicate_; }
    void SetDuplicate(TTaskDuplicate value) { duplicate_ = value; }
    bool ShowHidden() const { return showHidden_; }
    void SetShowHidden(bool value) { showHidden_ = value; }
    void SetOnBeforeTaskAdded(TOnBeforeTaskAddedEvent handler) {
        onBeforeTaskAdded_ = std::move(handler);
    }

    // Rebuilds the list from the scheduler; a failure part-way keeps the items so far.
    void Refresh();
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    // Throws ESchedulerError "Task index out of bounds (%d)" outside 0..Count-1.
    TTaskItem& Items(int index) const;

    // The listed or stored task of that name, added to the list; nullptr when none.
    TTaskItem* ActivateTask(const std::string& taskName);
    // A new task, listed but not stored until saved. A listed name throws ETaskError
    // unless Duplicate is tdActivateFirst (then the listed item is answered).
    TTaskItem& CreateNewItem(const std::string& taskName);
    // Removes the task from the list and from the scheduler.
    void DeleteTask(const std::string& taskName);

    // Generation-2.0 folders ("\" is the root); under generation 1.0 there are none.
    std::optional<taskservice::TaskFolder> CreateFolder(const std::string& fullPath);
    void DeleteFolder(const std::string& fullPath);
    bool FolderExists(const std::string& fullPath);
    std::optional<taskservice::TaskFolder> VistaRootFolder();
    std::vector<taskservice::TaskFolder> VistaRootFolders();
    // Makes that folder current for listing, lookup and registration; no refresh.
    void SetVistaSelectedFolder(const taskservice::TaskFolder& folder);
    const std::string& CurrentFolderPath() const { return currentFolderPath_; }

    // For the items: the connections (nullptr when closed) and the store.
    taskservice::TaskScheduler* Scheduler1() const { return scheduler1_.get(); }
    taskservice::TaskService* Service2() const { return service2_.get(); }
    // The current folder; throws ESchedulerError without a connection.
    taskservice::TaskFolder CurrentFolder() const;

  private:
    std::string keyOf(const std::string& taskName) const;
    // Bisection by the case-sensitive comparison: found, and the match's or insert index.
    bool find(const std::string& key, std::size_t& index) const;
    TTaskItem& insertItem(std::size_t index, std::unique_ptr<TTaskItem> item);
    // Fires OnBeforeTaskAdded and appends the item when it is let through.
    void offer(std::unique_ptr<TTaskItem> item);
    void refreshVista();
    void refreshJobs();
    taskservice::TaskFolder rootFolder() const;

    std::shared_ptr<const taskservice::TaskStore> store_;
    std::shared_ptr<SchedulerServiceControl> service_;
    std::unique_ptr<taskservice::TaskScheduler> scheduler1_;
    std::unique_ptr<taskservice::TaskService> service2_;
    std::vector<std::unique_ptr<TTaskItem>> items_;
    bool autoRefresh_ = false;
    TTaskDuplicate duplicate_ = TTaskDuplicate::tdError;
    TOnBeforeTaskAddedEvent onBeforeTaskAdded_;
    bool useTaskScheduler1Only_ = false;
    bool showHidden_ = false;
    bool vistaOrLater_;
    std::string currentFolderPath_;
};

}  // namespace zantrel::scheduler
