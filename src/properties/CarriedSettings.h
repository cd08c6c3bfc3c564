#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TaskTypes.h"

namespace zantrel::scheduler {
class TTaskItem;
}

namespace zantrel::properties {

// A generation-2.0 duration as the dialog holds it: its position in its fixed list and the
// text it was read as. The text is what goes back: the dialog offers no control for it, and
// the list entry would turn PT72H into no limit at all and P90D into P30D.
struct CarriedDuration {
    std::optional<int> position;
    std::string stored;
    bool operator==(const CarriedDuration&) const = default;
};

// One generation-2.0 action with the values it was read with.
struct CarriedAction {
    int type = scheduler::kActionProgram;
    std::string program, parameters, workingDirectory;    // run a program
    std::string sender, receiver, subject, text, server;  // e-mail
    std::string title, message;                           // message
    bool operator==(const CarriedAction&) const = default;
};

// The task settings the properties dialog reads at opening and writes back on OK and Apply
// without offering them for editing.
struct CarriedSettings {
    bool vista = false;
    // generation 1.0
    std::string parameters;
    std::string workingDirectory;
    scheduler::TTaskFlags flags;
    scheduler::TTaskPriority priority = scheduler::TTaskPriority::tpNormal;
    scheduler::TIdleTime idle;
    std::string binaryData;
    // generation 2.0
    bool runLevelHighest = false;
    scheduler::TTaskVistaFlags vistaFlags;
    std::vector<CarriedAction> actions;
    CarriedDuration executionTimeLimit, restartInterval, deleteExpiredTaskAfter, idleWaitTimeout,
        idleDuration;
    std::optional<int> restartCount;
    std::string restartCountText;

    bool operator==(const CarriedSettings&) const = default;

    // Reads them from an activated task of either generation.
    static CarriedSettings read(scheduler::TTaskItem& task);
    // Writes them back. The run level goes back only for an administrator.
    void write(scheduler::TTaskItem& task, bool userIsAdmin) const;
    // The six duration texts as they are written back (as read).
    scheduler::TTaskTimeProperties timeProperties() const;
};

}  // namespace zantrel::properties
