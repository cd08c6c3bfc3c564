#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zantrel::cmdrun {

// Exit codes when a program line cannot start, as POSIX shells use them.
inline constexpr int kExitProgramNotFound = 127;
inline constexpr int kExitProgramNotRunnable = 126;

// Where a program name leads: a name with a "/" is taken as it stands, a bare name is looked
// up in the directories of PATH. Like a command interpreter resolving a program name,
// "X.exe" that does not exist resolves to "X". Empty when nothing is found.
std::optional<std::string> resolveProgram(const std::string& name);

// Outcome of one program run.
struct ProgramResult {
    int exitCode;
    std::string error;  // empty when the program started
};

// Runs `path` with `arguments` directly (no shell), inheriting the environment, the working
// directory and the standard streams, and waits for it. A program killed by a signal gives
// 128 + the signal number. When it cannot start: kExitProgramNotRunnable and the reason.
ProgramResult runProgram(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace zantrel::cmdrun
