/*
 * Serves generation-1.0 work items, each stored as one .job file in the store's jobs folder. Each
 * operation on a named item first turns the name into plain form and maps it to its file through
 * TaskStore::jobFile. It then checks the file under the store lock: shared to list, load or name a
 * new item, exclusive to delete. Deleting also removes the item's run-time state under the same
 * lock.
 */
#include "TaskScheduler.h"

#include <unistd.h>

#include <algorithm>

#include "LocalComputer.h"
#include "PlatformError.h"
#include "SecureFiles.h"
#include "StoreLock.h"
#include "StoreNames.h"
#include "TaskStore.h"
#include "WorkItem.h"

namespace zantrel::taskservice {

using platform::ErrorCode;
using platform::PlatformError;

namespace {

// Raw error code that newWorkItem throws when the file is already there.
constexpr std::uint32_t fileExists = 0x80070050;  // ERROR_FILE_EXISTS

PlatformError noSuchWorkItem(const std::string& plain) {
    return PlatformError(ErrorCode::NotFound,
                         "The work item \"" + jobForm(plain) + "\" does not exist");
}

}  // namespace

TaskScheduler::TaskScheduler(std::shared_ptr<const TaskStore> store) : store_(std::move(store)) {}

// Only validates the name and stores nothing, since getTargetComputer always answers with this
// computer.
void TaskScheduler::setTargetComputer(const std::string& computer) {
    requireLocalComputer(computer);
}

std::string TaskScheduler::getTargetComputer() const {
    return "\\\\" + localComputerName();
}

WorkItemNames TaskScheduler::enumWorkItems() const {
    WorkItemNames result;
    StoreLock lock(store_->lockFile(), LockMode::Shared);
    const std::string suffix = ".job";
    for (const auto& entry : listOwnFolder(store_->jobsFolder())) {
        if (entry.name[0] == '.') {
            continue;  // temporaries of interrupted writes
        }
        std::optional<std::string> name;
        // An entry counts as a work item only when it is a file, its name is longer than .job and
        // ends with it, and the rest decodes; anything else goes to skipped with its full path.
        if (!entry.isFolder && entry.name.size() > suffix.size() &&
            entry.name.compare(entry.name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            name = decodeName(entry.name.substr(0, entry.name.size() - suffix.size()));
        }
        if (name) {
            // Names are handed out in job form again, which plainForm accepts in activate and
            // deleteWorkItem.
            result.names.push_back(*name + suffix);
        } else {
            result.skipped.push_back("Not a work item of this store: " + store_->jobsFolder() +
                                     "/" + entry.name);
        }
    }
    // Only names are sorted; skipped stays in listing order.
    std::sort(result.names.begin(), result.names.end());
    return result;
}

std::shared_ptr<WorkItem> TaskScheduler::activate(const std::string& name) const {
    const std::string plain = plainForm(name);
    const std::string file = store_->jobFile(plain);
    StoreLock lock(store_->lockFile(), LockMode::Shared);
    if (::access(file.c_str(), F_OK) != 0) {
        throw noSuchWorkItem(plain);
    }
    // The item is built from the decoded file while the shared lock is still held; activate passes
    // true here and newWorkItem passes false.
    return std::make_shared<WorkItem>(store_, plain, decodeJobFile(readOwnFile(file), file), true);
}

std::shared_ptr<WorkItem> TaskScheduler::newWorkItem(const std::string& name) const {
    const std::string plain = plainForm(name);
    checkNewName(plain, "work item");
    const std::string file = store_->jobFile(plain);
    StoreLock lock(store_->lockFile(), LockMode::Shared);
    // This is only an existence check: nothing is written here.
    if (::access(file.c_str(), F_OK) == 0) {
        throw PlatformError(fileExists, "The work item \"" + jobForm(plain) + "\" already exists");
    }
    return std::make_shared<WorkItem>(store_, plain, JobData{}, false);
}

void TaskScheduler::deleteWorkItem(const std::string& name) const {
    const std::string plain = plainForm(name);
    const std::string file = store_->jobFile(plain);
    // The exclusive lock covers both the file removal and the state removal.
    StoreLock lock(store_->lockFile(), LockMode::Exclusive);
    if (!removeOwnFile(file)) {
        throw noSuchWorkItem(plain);
    }
    store_->removeStateLocked(TaskStore::workItemStateKey(plain));
}

}  // namespace zantrel::taskservice
