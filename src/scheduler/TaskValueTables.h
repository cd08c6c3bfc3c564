#pragma once

#include <cstdint>

#include "TaskTypes.h"

namespace zantrel::taskservice {
struct TaskDefinition;
enum class TaskState : int;
}  // namespace zantrel::taskservice

namespace zantrel::scheduler {

// The generation-1.0 flag word of a set; unmapped bits (run only if docked) stay clear.
std::uint32_t FlagWordOf(TTaskFlags flags);
// The set of a flag word; unmapped bits are ignored.
TTaskFlags FlagsOfWord(std::uint32_t word);

// The definition's value that a generation-2.0 flag stands for; nullptr for tfvNeedLogon,
// which is no settings value.
bool* VistaFlagValue(taskservice::TaskDefinition& definition, TTaskVistaFlag flag);

// A work item's status code: 0x00041300 + n reads as n, any other code by its lowest byte.
TTaskStatus StatusOfWorkItemCode(std::uint32_t code);
// A registered task's state: ts2Unknown onwards.
TTaskStatus StatusOfTaskState(taskservice::TaskState state);

// A work item's priority class and back; classes the table does not name read as tpNormal.
std::uint32_t PriorityClassOf(TTaskPriority priority);
TTaskPriority PriorityOfClass(std::uint32_t priorityClass);

}  // namespace zantrel::scheduler
