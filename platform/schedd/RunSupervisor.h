#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ActionLauncher.h"

namespace zantrel::schedd {

// A process as the kernel knows it for this boot: a pid alone may be reused, a pid with its
// start time (clock ticks after boot, /proc/<pid>/stat) may not.
struct ProcessIdentity {
    pid_t pid = -1;
    std::uint64_t startTicks = 0;
};

// The identity of a live process (a zombie counts as gone); nullopt when there is none.
std::optional<ProcessIdentity> identityOf(pid_t pid);
// True when the process still lives and is the one that was recorded.
bool stillRuns(const ProcessIdentity& process);

// One action under way, as its supervisor records it in <store root>/runs/<name>.run. The
// supervisor is a small process of its own that waits for the action and writes its exit
// code there, so a run outlives the service and its result is not lost when the service
// dies: a restarted service reads the file and takes the run over.
struct RunRecord {
    std::string key;         // the task's state key
    std::size_t action = 0;  // which action of the task (0-based)
    std::string parameters;  // of Run: replaces $(Arg0)
    std::string bootId;      // the boot the processes belong to
    ProcessIdentity supervisor;
    ProcessIdentity process;              // the action: leader of its own process group
    std::optional<long long> deadline;    // steady seconds (this boot) of its time limit
    std::optional<std::uint32_t> result;  // set by the supervisor when the action ended
};

std::string formatRunRecord(const RunRecord& record);
std::optional<RunRecord> parseRunRecord(const std::string& text);
// nullopt when the file is missing or unreadable.
std::optional<RunRecord> readRunRecord(const std::string& path);

// The last-result code of a wait status: the exit code, or 128 + the signal (as a shell).
std::uint32_t resultOfWaitStatus(int status);

struct SupervisedRun {
    std::string file;  // the run file
    RunRecord record;
};

// Starts a supervisor (a child of the caller in a process group of its own, holding none of
// the caller's descriptors) that starts `command` in a new process group, writes the run
// file into `runsFolder`, waits for the action and writes its result into the file. Answers
// once the run file exists. Throws PlatformError naming the program when it cannot start.
SupervisedRun startSupervised(const LaunchCommand& command, RunRecord record,
                              const std::string& runsFolder);

}  // namespace zantrel::schedd
