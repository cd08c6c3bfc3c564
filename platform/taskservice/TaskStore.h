#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Clock.h"
#include "PasswordChecker.h"
#include "RunState.h"
#include "TaskRunner.h"
#include "TimeZone.h"

namespace zantrel::taskservice {

// What a store is opened with; every empty member gets the default.
struct StoreOptions {
    std::string root;                                  // default: TaskStore::defaultRoot()
    std::shared_ptr<const Clock> clock;                // default: SystemClock
    std::shared_ptr<const TimeZone> zone;              // default: the local zone
    std::shared_ptr<const PasswordChecker> passwords;  // default: PAM
    std::shared_ptr<TaskRunner> runner;                // default: NoTaskRunner
};

// The store on disk and what its users share: folder layout, lock, run-time state.
//   <root>/.lock                 advisory lock: shared to read, exclusive to write
//   <root>/tasks/<F>/.../<T>.xml a generation-2.0 task T in folder \F\...
//   <root>/jobs/<N>.job          a generation-1.0 work item N
//   <root>/state/tasks/<F>/.../<T>.state, <root>/state/jobs/<N>.state  run-time state
// Every name is stored through encodeName (StoreNames.h).
class TaskStore {
  public:
    // $XDG_DATA_HOME/taskservice, or ~/.local/share/taskservice.
    static std::string defaultRoot();

    // Creates the root (mode 0700) and its sub-folders when missing. Throws PlatformError
    // when the root is not a folder of this user.
    explicit TaskStore(StoreOptions options);

    const std::string& root() const { return root_; }
    std::string lockFile() const { return root_ + "/.lock"; }
    std::string jobsFolder() const { return root_ + "/jobs"; }
    // The folder that holds the tasks of a generation-2.0 folder.
    std::string definitionsFolder(const std::vector<std::string>& folder) const;
    std::string definitionFile(const std::vector<std::string>& folder,
                               const std::string& task) const;
    std::string jobFile(const std::string& plainName) const;

    // State keys: "\Folder\Task" for generation 2.0, "job:Name" for generation 1.0.
    static std::string definitionStateKey(const std::vector<std::string>& folder,
                                          const std::string& task);
    static std::string workItemStateKey(const std::string& plainName);
    // State of a task; the default state when none was recorded. Takes the shared lock.
    RunState readState(const std::string& key) const;
    // Records state (the service does this). Takes the exclusive lock.
    void writeState(const std::string& key, const RunState& state) const;
    // Without locking, for callers that hold the lock already.
    RunState readStateLocked(const std::string& key) const;
    void removeStateLocked(const std::string& key) const;

    const Clock& clock() const { return *options_.clock; }
    const TimeZone& zone() const { return *options_.zone; }
    const PasswordChecker& passwords() const { return *options_.passwords; }
    TaskRunner& runner() const { return *options_.runner; }

  private:
    // <root>/state/jobs for a work item; <root>/state/tasks/<F>/... for a task in \F\...
    std::vector<std::string> stateFolders(const std::string& key) const;
    std::string stateFile(const std::string& key) const;

    StoreOptions options_;
    std::string root_;
};

}  // namespace zantrel::taskservice
