/*
 * Turns a task's Exec action into an argv, starts it without any shell as the leader of its own
 * process group, and kills that group. commandFor splits the arguments by Windows rules and
 * resolves the program, sending ".cmd" scripts through cmdrun. spawnInNewGroup takes that
 * LaunchCommand and resets signal state, reads standard input from /dev/null and picks the working
 * folder. endProcessGroup ends the group through the pid spawnInNewGroup returned.
 */
#include "ActionLauncher.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>

#include <strings.h>
#include <cerrno>
#include <cstdlib>

#include "CommandLineSplitter.h"
#include "PlatformError.h"
#include "ProgramLauncher.h"
#include "RunProgress.h"

extern char** environ;

namespace zantrel::schedd {

using platform::ErrorCode;
using platform::PlatformError;

namespace {

bool endsWithCmd(const std::string& program) {
    // More than four characters are needed, so ".cmd" alone does not count; the test ignores case,
    // so "RUN.CMD" matches.
    return program.size() > 4 && ::strcasecmp(program.c_str() + program.size() - 4, ".cmd") == 0;
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    // HOME is used only when absolute; unset or relative falls back to "/".
    return home != nullptr && home[0] == '/' ? home : "/";
}

// posix_spawn's attribute and file-action objects, released on every path.
struct SpawnSetup {
    posix_spawnattr_t attributes{};
    posix_spawn_file_actions_t actions{};
    SpawnSetup() {
        ::posix_spawnattr_init(&attributes);
        ::posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSetup() {
        ::posix_spawn_file_actions_destroy(&actions);
        ::posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

LaunchCommand commandFor(const TaskAction& action, const std::string& cmdrunPath) {
    if (action.type != taskservice::ActionType::Exec) {
        throw PlatformError(ErrorCode::NoInterface,
                            "E-mail, message and COM actions cannot be performed on this system");
    }
    LaunchCommand command;
    command.workingDirectory = action.workingDirectory;
    // Split once before the branch; both forms append these words after their own argv prefix.
    std::vector<std::string> arguments = cmdrun::splitArguments(action.arguments);
    if (endsWithCmd(action.program)) {
        // The script is passed to cmdrun as named, not resolved here: program "job.cmd" with
        // arguments "a b" gives argv {cmdrunPath, "job.cmd", "a", "b"}.
        command.program = cmdrunPath;
        command.argv = {cmdrunPath, action.program};
    } else {
        auto resolved = cmdrun::resolveProgram(action.program);
        if (!resolved) {
            throw PlatformError(ErrorCode::NotFound,
                                "The program " + action.program + " of the action does not exist");
        }
        command.program = *resolved;
        // argv[0] keeps the name as written while program holds the resolved path posix_spawn
        // needs, since it does no PATH search.
        command.argv = {action.program};
    }
    command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
    return command;
}

pid_t spawnInNewGroup(const LaunchCommand& command) {
    SpawnSetup setup;
    // Setting the empty set as the spawn mask keeps signals blocked in the service from staying
    // blocked in the task.
    sigset_t signals;
    ::sigemptyset(&signals);
    ::posix_spawnattr_setsigmask(&setup.attributes, &signals);
    ::sigaddset(&signals, SIGTERM);
    ::sigaddset(&signals, SIGHUP);
    ::sigaddset(&signals, SIGCHLD);
    ::sigaddset(&signals, SIGPIPE);
    ::sigaddset(&signals, SIGINT);
    ::posix_spawnattr_setsigdefault(&setup.attributes, &signals);
    ::posix_spawnattr_setpgroup(&setup.attributes, 0);
    ::posix_spawnattr_setflags(
        &setup.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    ::posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    // Only standard input is redirected; standard output and error are those of the service.
    std::string folder = command.workingDirectory.empty() ? homeFolder() : command.workingDirectory;
    ::posix_spawn_file_actions_addchdir_np(&setup.actions, folder.c_str());

    std::vector<char*> argv;
    for (const auto& argument : command.argv) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns its error number rather than setting errno. The environment vector from
    // spawnEnvironment lives until this statement ends, so data() stays valid for the call.
    int error = ::posix_spawn(&pid, command.program.c_str(), &setup.actions, &setup.attributes,
                              argv.data(), spawnEnvironment(command.environment).data());
    if (error != 0) {
        throw PlatformError::fromErrno(error, "Cannot start " + command.program + " in " + folder);
    }
    return pid;
}

bool endProcessGroup(pid_t group) {
    // A negative pid makes kill signal the whole group; kill fails, giving false, for example when
    // no process of the group remains.
    return ::kill(-group, SIGKILL) == 0;
}

}  // namespace zantrel::schedd
