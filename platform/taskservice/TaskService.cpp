/*
 * Implements the generation-2.0 entry point. connect checks the server, the user and an optional
 * password, and only then marks the service connected. Every other member except connected()
 * throws until that has happened. Folders are reached through a root TaskFolder over the shared
 * store.
 */
#include "TaskService.h"

#include "LocalComputer.h"
#include "PlatformError.h"
#include "TaskStore.h"

namespace zantrel::taskservice {

using platform::ErrorCode;
using platform::PlatformError;

TaskService::TaskService(std::shared_ptr<const TaskStore> store) : store_(std::move(store)) {}

void TaskService::connect(const std::string& server, const std::string& user,
                          const std::string& domain, const std::string& password) {
    requireLocalComputer(server);
    (void)domain;  // accounts are local: the domain has no meaning here
    // Only the current user may connect; an empty user stands for the current one.
    if (!user.empty() && user != currentUserName()) {
        throw PlatformError(ErrorCode::AccessDenied, "Cannot connect as \"" + user +
                                                         "\": the scheduler serves only \"" +
                                                         currentUserName() + "\"");
    }
    // The password is checked against the given user, or the current user when none is given, and
    // is not kept.
    if (!password.empty() &&
        !store_->passwords().check(user.empty() ? currentUserName() : user, password)) {
        throw PlatformError(ErrorCode::AccessDenied,
                            "The user name or password is incorrect for \"" +
                                (user.empty() ? currentUserName() : user) + "\"");
    }
    // Set last, so any failed check leaves the service unconnected.
    connected_ = true;
}

void TaskService::requireConnection() const {
    if (!connected_) {
        throw PlatformError(0x800704E3u, "The task service is not connected");
    }
}

std::string TaskService::targetServer() const {
    requireConnection();
    return localComputerName();
}

std::string TaskService::connectedUser() const {
    requireConnection();
    return currentUserName();
}

TaskFolder TaskService::getFolder(const std::string& path) const {
    requireConnection();
    // A root TaskFolder is built, and its getFolder resolves the path and checks that every level
    // exists.
    return TaskFolder(store_, {}).getFolder(path);
}

TaskDefinition TaskService::newTask(int flags) const {
    requireConnection();
    (void)flags;  // reserved: always 0
    return TaskDefinition{};
}

}  // namespace zantrel::taskservice
