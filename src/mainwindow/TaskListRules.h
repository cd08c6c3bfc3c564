#pragma once

#include <optional>
#include <string>

#include "DateTimeTypes.h"
#include "TaskTypes.h"

namespace zantrel::scheduler {
class TTaskItem;
}

namespace zantrel::mainwindow {

// The cells of one task row, in column order after the caption.
struct TaskRow {
    std::string caption;  // the task name the file commands use
    std::string schedule;
    std::string nextRunTime;
    std::string lastRunTime;
    std::string status;
    std::string creator;
};

// The Status column's text of a task state.
std::string StatusText(scheduler::TTaskStatus status);

// A run time as the list shows it: any moment after 31 December 1899 in the user's
// format, anything else "Never".
std::string RunTimeText(scheduler::TDateTime value);

// Whether a scheduled task belongs to this brand, and the row caption it starts with:
// the part of the name up to its first hyphen must, trimmed, equal the trimmed title
// prefix; the caption is the rest of the name, trimmed.
std::optional<std::string> ListedCaption(const std::string& scheduledName,
                                         const std::string& titlePrefix);

// The file name of a task's application without its folder and last extension.
std::string CaptionOfApplication(const std::string& applicationName);

// Builds the row of `task`: activates it, reads the caption and the five cells, and
// deactivates it without saving (an error from that last step is ignored). A read that
// fails throws; `row` then keeps what was built before it.
void BuildTaskRow(scheduler::TTaskItem& task, TaskRow& row);

// Only the generation-1.0 state counts as running for the commands; the layer can end a
// running task only there.
bool CountsAsRunning(scheduler::TTaskStatus status);

// Which commands are enabled, from whether a row is selected and its task runs.
struct CommandStates {
    bool enable = false, disable = false, duplicate = false;
    bool run = false, tryRun = false, edit = false, remove = false;
    bool stop = false;
    bool logCommands = false;  // Clear Log, Save as..., Refresh Log

    friend bool operator==(const CommandStates&, const CommandStates&) = default;
};
CommandStates EnablingFor(bool rowSelected, bool running);

// Reads whether `task` counts as running: activates it, reads its state and deactivates it
// without saving, also when reading fails (then it does not count as running).
bool TaskIsRunning(scheduler::TTaskItem& task);

}  // namespace zantrel::mainwindow
