/*
 * Maps tasks, work items and their run-time state to paths under one root, and reads and writes
 * the state files. The constructor settles the root, fills each missing option with its default,
 * and makes sure the root and its tasks, jobs and state sub-folders exist. Every name passes
 * through encodeName on its way into a path. State keys decide the layout: a key with the job:
 * prefix leads to state/jobs, and any other key is split as a folder path under state/tasks.
 */
#include "TaskStore.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "PlatformError.h"
#include "SecureFiles.h"
#include "StoreLock.h"
#include "StoreNames.h"

namespace zantrel::taskservice {

using platform::ErrorCode;
using platform::PlatformError;

std::string TaskStore::defaultRoot() {
    // XDG_DATA_HOME counts only when it is absolute. Otherwise HOME supplies the home folder, or,
    // when HOME is empty, the password database entry of the effective user.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
        return std::string(data) + "/taskservice";
    }
    const char* home = std::getenv("HOME");
    std::string homeFolder = home != nullptr ? home : "";
    if (homeFolder.empty()) {
        if (const passwd* entry = ::getpwuid(::geteuid())) {
            homeFolder = entry->pw_dir;
        }
    }
    return homeFolder + "/.local/share/taskservice";
}

TaskStore::TaskStore(StoreOptions options) : options_(std::move(options)) {
    root_ = options_.root.empty() ? defaultRoot() : options_.root;
    // Trailing slashes are trimmed so that appended parts never double them; the size check keeps
    // a root of / intact.
    while (root_.size() > 1 && root_.back() == '/') {
        root_.pop_back();
    }
    if (!options_.clock) {
        options_.clock = std::make_shared<SystemClock>();
    }
    if (!options_.zone) {
        options_.zone = std::make_shared<TimeZone>(TimeZone::local());
    }
    if (!options_.passwords) {
        options_.passwords = std::make_shared<PamPasswordChecker>();
    }
    if (!options_.runner) {
        options_.runner = std::make_shared<NoTaskRunner>();
    }
    std::error_code error;
    // Parent folders are created with an error_code, so a failure there throws nothing;
    // ensureOwnFolder on the root is the check that counts.
    std::filesystem::path parent = std::filesystem::path(root_).parent_path();
    std::filesystem::create_directories(parent, error);
    ensureOwnFolder(root_);
    ensureOwnFolder(root_ + "/tasks");
    ensureOwnFolder(jobsFolder());
    ensureOwnFolder(root_ + "/state");
}

std::string TaskStore::definitionsFolder(const std::vector<std::string>& folder) const {
    std::string path = root_ + "/tasks";
    for (const auto& component : folder) {
        path += "/" + encodeName(component, "folder");
    }
    return path;
}

std::string TaskStore::definitionFile(const std::vector<std::string>& folder,
                                      const std::string& task) const {
    return definitionsFolder(folder) + "/" + encodeName(task, "task") + ".xml";
}

std::string TaskStore::jobFile(const std::string& plainName) const {
    return jobsFolder() + "/" + encodeName(plainName, "work item") + ".job";
}

std::string TaskStore::definitionStateKey(const std::vector<std::string>& folder,
                                          const std::string& task) {
    std::vector<std::string> path = folder;
    path.push_back(task);
    return joinFolderPath(path);
}

std::string TaskStore::workItemStateKey(const std::string& plainName) {
    return "job:" + plainName;
}

std::vector<std::string> TaskStore::stateFolders(const std::string& key) const {
    std::vector<std::string> folders{root_ + "/state"};
    const std::string jobPrefix = "job:";
    // Example: \A\B\T gives state, state/tasks, state/tasks/A and state/tasks/A/B. The task's own
    // name is left for stateFile, hence the i + 1 < size bound.
    if (key.compare(0, jobPrefix.size(), jobPrefix) == 0) {
        folders.push_back(folders.back() + "/jobs");
        return folders;
    }
    folders.push_back(folders.back() + "/tasks");
    auto components = splitFolderPath(key);
    for (std::size_t i = 0; i + 1 < components.size(); ++i) {
        folders.push_back(folders.back() + "/" + encodeName(components[i], "folder"));
    }
    return folders;
}

std::string TaskStore::stateFile(const std::string& key) const {
    const std::string jobPrefix = "job:";
    // The file name is what follows job: for a work item, or the last path component for a task,
    // and it is encoded with the task label in both cases.
    std::string name = key.compare(0, jobPrefix.size(), jobPrefix) == 0
                           ? key.substr(jobPrefix.size())
                           : (splitFolderPath(key).empty() ? "" : splitFolderPath(key).back());
    return stateFolders(key).back() + "/" + encodeName(name, "task") + ".state";
}

RunState TaskStore::readState(const std::string& key) const {
    StoreLock lock(lockFile(), LockMode::Shared);
    return readStateLocked(key);
}

RunState TaskStore::readStateLocked(const std::string& key) const {
    std::string path = stateFile(key);
    // A missing file means the default state, not an error; a file that fails to parse is an
    // error.
    if (::access(path.c_str(), F_OK) != 0) {
        return RunState{};
    }
    auto state = parseRunState(readOwnFile(path));
    if (!state) {
        throw PlatformError(ErrorCode::InvalidDefinition,
                            "The run-time state file " + path + " is corrupt");
    }
    return *state;
}

void TaskStore::writeState(const std::string& key, const RunState& state) const {
    StoreLock lock(lockFile(), LockMode::Exclusive);
    // Folders come in order from state downwards, so each parent exists before its child.
    for (const auto& folder : stateFolders(key)) {
        ensureOwnFolder(folder);
    }
    writeOwnFile(stateFile(key), formatRunState(state));
}

void TaskStore::removeStateLocked(const std::string& key) const {
    // removeOwnFile's result is ignored, so deleting a task with no recorded state raises no
    // error.
    removeOwnFile(stateFile(key));
}

}  // namespace zantrel::taskservice
