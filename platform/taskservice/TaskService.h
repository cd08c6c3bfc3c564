#pragma once

#include <memory>
#include <string>

#include "TaskDefinition.h"
#include "TaskFolder.h"

namespace zantrel::taskservice {

class TaskStore;

// ITaskService: the generation-2.0 entry point. Only the local computer is served.
class TaskService {
  public:
    explicit TaskService(std::shared_ptr<const TaskStore> store);

    // ITaskService::Connect. An empty server, "localhost", this host's name (with or
    // without a leading "\\") connect locally; any other computer answers a "network path
    // not found" error (0x80070035). A user other than the current one is refused; a
    // password given with the user is checked, never kept.
    void connect(const std::string& server = "", const std::string& user = "",
                 const std::string& domain = "", const std::string& password = "");
    bool connected() const { return connected_; }
    // The connected computer's name (this host's name). Throws when not connected.
    std::string targetServer() const;
    std::string connectedUser() const;

    // ITaskService::GetFolder: "\" is the root. Throws when missing or not connected.
    TaskFolder getFolder(const std::string& path) const;
    // ITaskService::NewTask: an empty definition with the schema's defaults.
    TaskDefinition newTask(int flags = 0) const;

  private:
    void requireConnection() const;

    std::shared_ptr<const TaskStore> store_;
    bool connected_ = false;
};

}  // namespace zantrel::taskservice
