#pragma once

#include <memory>
#include <optional>
#include <string>

namespace zantrel::scheduler {
class SchedulerServiceControl;
}
namespace zantrel::taskservice {
class TaskRunner;
}

namespace zantrel::app {

class PromptService;
class ZantrelApplication;

// Where the program finds its files and its scheduler, and what its command line asks.
struct ProgramEnvironment {
    std::string executableDir;       // holds Settings.ini and the helper binaries
    std::string dataHome;            // per-user application data folder
    std::string perUserSettingsDir;  // used when executableDir is not writable
    std::string storeRoot;           // the scheduler's task store
    std::shared_ptr<scheduler::SchedulerServiceControl> serviceControl;
    std::shared_ptr<taskservice::TaskRunner> runner;  // how Run and Terminate reach it
    std::optional<std::string> runModeTaskName;       // `-run <name>`
};

// Start-up, the main window and the message loop; or, with a run-mode task name, the
// run stamp on that task without showing a window. Every start-up failure shows its
// message box and ends with exit code 0 without creating a window.
int runProgram(ZantrelApplication& application, PromptService& prompts,
               const ProgramEnvironment& environment);

}  // namespace zantrel::app
