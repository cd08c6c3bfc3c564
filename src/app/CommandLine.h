#pragma once

#include <optional>
#include <string>

namespace zantrel::app {

// The scheduled task name of the run-stamp mode: `-run <name>` (the switch in any case);
// nothing for any other command line, including `-run` without a name.
std::optional<std::string> runModeTaskName(int argc, const char* const* argv);

}  // namespace zantrel::app
