#pragma once

#include <string>
#include <vector>

#include "Options.h"

namespace zantrel::engine {

// Parses `<source> <destination> [<file> ...] [switches]` (program name not included).
// Throws UsageError naming the offending token.
Options parseCommandLine(const std::vector<std::string>& args);

// True when `token` names a known switch (with or without its `:value`).
bool isKnownSwitch(const std::string& token);

}  // namespace zantrel::engine
