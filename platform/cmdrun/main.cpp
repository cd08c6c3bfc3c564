// cmdrun: runs a .cmd script of the grammar the program writes.
#include <cstring>
#include <iostream>

#include "PlatformError.h"
#include "ScriptRunner.h"

namespace {

// Printed on stdout for --help or -h and on stderr when no script is named.
constexpr const char* kUsage =
    "Usage: cmdrun SCRIPT.cmd\n"
    "Runs a command script line by line, like a command interpreter with echo on:\n"
    "  @line               run the line without echoing it\n"
    "  echo on|off         turn echoing of lines on or off\n"
    "  echo text, echo.    print text or an empty line\n"
    "  rem ..., :: ...     comments\n"
    "  ping -n N host>nul  wait N-1 seconds\n"
    "  \"program\" args      run the program (no shell) and wait; X.exe runs X when\n"
    "                      X.exe does not exist\n"
    "Arguments are split by the Windows C runtime rules for quotes and backslashes.\n"
    "Variables (%X%), pipes, & and redirections have no special meaning.\n"
    "Exit code: that of the last program run (127 not found, 126 not runnable),\n"
    "0 when none ran, 1 when the script cannot be read.\n";

}  // namespace

int main(int argc, char** argv) {
    // A missing argument is a usage error with exit code 1; asking for help succeeds with 0. Only
    // the first argument is read.
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        (argc < 2 ? std::cerr : std::cout) << kUsage;
        return argc < 2 ? 1 : 0;
    }
    // Further arguments would be %1, %2 ... in the script; nothing here expands them.
    zantrel::cmdrun::ScriptRunner runner(std::cout, std::cerr, zantrel::cmdrun::realSleeper());
    try {
        // The exit code is that of the last program the script ran, or 0 when none ran.
        return runner.runFile(argv[1]);
    } catch (const zantrel::platform::PlatformError& error) {
        std::cerr << "cmdrun: " << error.what() << '\n';
        return 1;
    }
}
