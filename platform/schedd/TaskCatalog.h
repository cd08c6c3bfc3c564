#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ScheduledTask.h"

namespace zantrel::taskservice {
class TaskStore;
class TimeZone;
struct TaskDefinition;
struct JobData;
}  // namespace zantrel::taskservice

namespace zantrel::schedd {

// The service's view of a generation-2.0 task / a generation-1.0 work item.
ScheduledTask fromDefinition(const std::string& key, const std::string& displayName,
                             const taskservice::TaskDefinition& definition,
                             const taskservice::TimeZone& zone);
ScheduledTask fromWorkItem(const std::string& key, const std::string& displayName,
                           const taskservice::JobData& job);

// Settings and triggers kept in the task that have no meaning on this system, one text each.
std::vector<std::string> notEnforcedSettings(const taskservice::TaskDefinition& definition);
std::vector<std::string> notEnforcedSettings(const taskservice::JobData& job);

// Every task of both generations in the store. A file that cannot be read is left out and
// named in `problems`; it never takes the other tasks down with it.
struct Catalog {
    std::vector<ScheduledTask> tasks;
    std::vector<std::string> problems;
};
Catalog loadCatalog(const std::shared_ptr<const taskservice::TaskStore>& store);

}  // namespace zantrel::schedd
