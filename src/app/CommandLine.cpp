#include "CommandLine.h"

#include <strings.h>

namespace zantrel::app {

std::optional<std::string> runModeTaskName(int argc, const char* const* argv) {
    if (argc < 3 || ::strcasecmp(argv[1], "-run") != 0 || argv[2][0] == '\0') {
        return std::nullopt;
    }
    return std::string(argv[2]);
}

}  // namespace zantrel::app
