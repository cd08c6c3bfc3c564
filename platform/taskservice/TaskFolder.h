#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Principal.h"
#include "RegisteredTask.h"
#include "RegisteredTaskCollection.h"

namespace zantrel::taskservice {

class TaskStore;
struct TaskDefinition;

// ITaskFolder: one folder of generation-2.0 tasks. Paths given to its operations are
// relative to it, or absolute when they start with "\". Failures throw PlatformError
// naming the folder or task: NotFound, AlreadyExists, AccessDenied, InvalidDefinition.
class TaskFolder {
  public:
    TaskFolder(std::shared_ptr<const TaskStore> store, std::vector<std::string> components);

    // "\" for the root, otherwise the folder's own name.
    std::string name() const;
    // Full path: "\" or "\A\B".
    std::string path() const;

    TaskFolder getFolder(const std::string& path) const;
    // Sub-folders, sorted by name.
    std::vector<TaskFolder> getFolders(int flags = 0) const;
    // Creates the folder (and missing folders above it); AlreadyExists when it exists.
    // The security descriptor is not supported beyond the empty text.
    TaskFolder createFolder(const std::string& path,
                            const std::string& securityDescriptor = "") const;
    // Deletes an empty folder; the root cannot be deleted.
    void deleteFolder(const std::string& path, int flags = 0) const;

    RegisteredTask getTask(const std::string& path) const;
    // Tasks of this folder sorted by name; hidden ones only with EnumHidden. Files that
    // cannot be read are left out and reported by the collection's skipped().
    RegisteredTaskCollection getTasks(int flags) const;
    // Deletes a task and its run-time state.
    void deleteTask(const std::string& path, int flags = 0) const;

    // ITaskFolder::RegisterTaskDefinition. flags: registration:: values. A non-empty
    // userId replaces the principal's user, a logon type other than None its logon type.
    // A password is checked with the store's PasswordChecker and never written anywhere.
    RegisteredTask registerTaskDefinition(const std::string& path, const TaskDefinition& definition,
                                          int flags, const std::string& userId = "",
                                          const std::string& password = "",
                                          LogonType logonType = LogonType::None,
                                          const std::string& securityDescriptor = "") const;
    // ITaskFolder::RegisterTask: the same from the task's XML text.
    RegisteredTask registerTask(const std::string& path, const std::string& xmlText, int flags,
                                const std::string& userId = "", const std::string& password = "",
                                LogonType logonType = LogonType::None) const;

  private:
    std::vector<std::string> resolve(const std::string& path) const;

    std::shared_ptr<const TaskStore> store_;
    std::vector<std::string> components_;
};

}  // namespace zantrel::taskservice
