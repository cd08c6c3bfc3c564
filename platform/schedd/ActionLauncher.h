#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "ScheduledTask.h"

namespace zantrel::schedd {

// What exec receives for one action: no shell is ever involved.
struct LaunchCommand {
    std::string program;            // resolved path
    std::vector<std::string> argv;  // argv[0] is the program as named
    std::string workingDirectory;   // empty: the user's home folder
    // "NAME=value" set on top of the service's own environment.
    std::vector<std::string> environment{};
};

// The command for an Exec action: the arguments split by the Windows command-line rules;
// a program ending in ".cmd" runs through `cmdrunPath`. Throws PlatformError: NotFound
// naming the program when it does not exist, NoInterface for actions of other kinds.
LaunchCommand commandFor(const TaskAction& action, const std::string& cmdrunPath);

// Starts the command as the leader of a new process group, with the service's environment,
// default signal dispositions and standard input from /dev/null. Throws PlatformError
// (code from the errno) naming the program when it cannot start.
pid_t spawnInNewGroup(const LaunchCommand& command);

// Ends every process of the group at once (SIGKILL); false when none was left.
bool endProcessGroup(pid_t group);

}  // namespace zantrel::schedd
