/*
 * Turns task items and scheduled names into what the task list shows and which commands it
 * enables. BuildTaskRow reads one task between Activate and a deactivation that never saves, and
 * fills a TaskRow through CaptionOfApplication, RunTimeText and StatusText. ListedCaption decides
 * from a name alone whether a task is listed. TaskIsRunning feeds EnablingFor.
 */
#include "TaskListRules.h"

#include <array>

#include "DateTimeHelpers.h"
#include "TTaskItem.h"

namespace zantrel::mainwindow {
namespace {

using scheduler::TTaskStatus;

// Blanks and control characters, as the desktop's trim takes them.
std::string trimmed(const std::string& text) {
    // Every byte up to and including space is cut from both ends. For example, " \tBackup \n"
    // becomes "Backup", and an all-blank text becomes "".
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') {
        ++begin;
    }
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') {
        --end;
    }
    return text.substr(begin, end - begin);
}

}  // namespace

std::string StatusText(TTaskStatus status) {
    static constexpr std::array<const char*, 13> texts{
        "Ready",        "Running",       "Disabled",   "Has not run",
        "No more runs", "Not scheduled", "Terminated", "No valid triggers",
        "Unknown",      "Disabled",      "Queued",     "Ready",
        "Running"};
    // The enum's value indexes the table, and any value past the thirteenth entry shows "Unknown".
    auto index = static_cast<std::size_t>(status);
    return index < texts.size() ? texts[index] : "Unknown";
}

std::string RunTimeText(scheduler::TDateTime value) {
    return value > 1.0 ? scheduler::DateTimeToUserText(value) : "Never";
}

std::optional<std::string> ListedCaption(const std::string& scheduledName,
                                         const std::string& titlePrefix) {
    // The prefix is first looked for anywhere, untrimmed; the trimmed compare below then requires
    // it to end at the first hyphen. With the prefix "Tool -", the name "Tool - Daily-Backup"
    // gives "Daily-Backup", since only the first hyphen splits.
    if (scheduledName.empty() || scheduledName.find(titlePrefix) == std::string::npos) {
        return std::nullopt;
    }
    std::size_t hyphen = scheduledName.find('-');
    if (hyphen == std::string::npos ||
        trimmed(scheduledName.substr(0, hyphen + 1)) != trimmed(titlePrefix)) {
        return std::nullopt;
    }
    return trimmed(scheduledName.substr(hyphen + 1));
}

std::string CaptionOfApplication(const std::string& applicationName) {
    // Only '/' separates folders. "/opt/x/run.sh" gives "run", and "archive.tar.gz" gives
    // "archive.tar".
    std::size_t slash = applicationName.find_last_of('/');
    std::string file =
        slash == std::string::npos ? applicationName : applicationName.substr(slash + 1);
    std::size_t dot = file.find_last_of('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

void BuildTaskRow(scheduler::TTaskItem& task, TaskRow& row) {
    struct Deactivation {
        scheduler::TTaskItem& task;
        ~Deactivation() {
            try {
                task.Deactivate(false);
            } catch (...) {  // NOLINT(bugprone-empty-catch): the row is built either way
            }
        }
    };
    task.Activate();
    Deactivation deactivation{task};
    row.caption = CaptionOfApplication(task.ApplicationName());
    // All five cells are emptied before any is read. A read that throws therefore leaves the later
    // cells blank instead of holding values from an earlier build.
    row.schedule.clear();
    row.nextRunTime.clear();
    row.lastRunTime.clear();
    row.status.clear();
    row.creator.clear();
    row.schedule = task.TriggerString();
    row.nextRunTime = RunTimeText(task.NextRunTime());
    row.lastRunTime = RunTimeText(task.MostRecentRunTime());
    row.status = StatusText(task.Status());
    row.creator = task.Creator();
}

bool CountsAsRunning(TTaskStatus status) {
    return status == TTaskStatus::tsRunning;
}

CommandStates EnablingFor(bool rowSelected, bool running) {
    CommandStates states;
    states.enable = states.disable = states.duplicate = rowSelected;
    // With a row selected whose task runs, Enable, Disable, Duplicate, Stop and the log commands
    // are on, while Run, Try Run, Edit and Remove are off. With no row selected, all are off.
    states.run = states.tryRun = states.edit = states.remove = rowSelected && !running;
    states.stop = rowSelected && running;
    states.logCommands = rowSelected;
    return states;
}

bool TaskIsRunning(scheduler::TTaskItem& task) {
    bool running = false;
    try {
        task.Activate();
        running = CountsAsRunning(task.Status());
    } catch (...) {  // NOLINT(bugprone-empty-catch): an unreadable task does not run
    }
    // Deactivation is tried even when Activate threw.
    try {
        task.Deactivate(false);
    } catch (...) {  // NOLINT(bugprone-empty-catch): nothing was changed
    }
    return running;
}

}  // namespace zantrel::mainwindow
