#pragma once

#include <cstdint>

#include "TaskTypes.h"

namespace zantrel::taskservice {
struct TaskDefinition;
}

namespace zantrel::scheduler {

// The generation-1.0 flag word of a set; unmapped bits (run only if docked) stay clear.
std::uint32_t FlagWordOf(TTaskFlags flags);
// The set of a flag word; unmapped bits are ignored.
TTaskFlags FlagsOfWord(std::uint32_t word);

// The definition's value that a generation-2.0 flag stands for; nullptr for tfvNeedLogon,
// which is no settings value.
bool* VistaFlagValue(taskservice::TaskDefinition& definition, TTaskVistaFlag flag);

}  // namespace zantrel::scheduler
