#pragma once

#include <optional>
#include <string>

namespace zantrel::app {

// The scheduled task name of the run-stamp mode: `-run <name>` (the switch in any case);
// nothing for any other command line, including `-run` without a name.
std::optional<std::string> runModeTaskName(int argc, const char* const* argv);

// What `--help` / `-h` or `--version` / `-v` print, with the exit code; nothing for any other
// command line, which starts the program as before (options it does not know are left to Qt).
struct InfoAnswer {
    std::string text;
    int exitCode = 0;
};
std::optional<InfoAnswer> infoOptionAnswer(int argc, const char* const* argv);

}  // namespace zantrel::app
