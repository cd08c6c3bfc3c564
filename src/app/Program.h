#pragma once

#include <string>

namespace zantrel::app {

class PromptService;
class ZantrelApplication;

// Where the program looks for its files.
struct ProgramEnvironment {
    std::string executableDir;       // holds Settings.ini and the helper binaries
    std::string dataHome;            // per-user application data folder
    std::string perUserSettingsDir;  // used when executableDir is not writable
};

// Start-up, the main window and the message loop. Every start-up failure shows its message
// box and ends with exit code 0 without creating a window.
int runProgram(ZantrelApplication& application, PromptService& prompts,
               const ProgramEnvironment& environment);

}  // namespace zantrel::app
