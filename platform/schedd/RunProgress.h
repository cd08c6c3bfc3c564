#pragma once

#include <string>
#include <vector>

namespace zantrel::schedd {

struct LaunchCommand;

// Gives one run of `task` its own progress file: adds ZANTREL_PROGRESS to the command's
// environment, naming a new file in the per-user progress folder (which it creates). The
// engine writes the file; the caller removes it with removeRunProgress() when the run
// ends. Returns the path, or "" when there is no progress folder (the run goes without).
std::string attachRunProgress(LaunchCommand& command, const std::string& task);

// The service's environment with `extra` ("NAME=value") set on top, for exec. The pointers
// point into `extra` and the process environment.
std::vector<char*> spawnEnvironment(const std::vector<std::string>& extra);

// Removes a run's progress file ("" does nothing); a missing file is fine.
void removeRunProgress(const std::string& file);

}  // namespace zantrel::schedd
