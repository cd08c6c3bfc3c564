#pragma once

#include <string>
#include <variant>

#include "AppContext.h"
#include "WorkDirectory.h"

namespace zantrel::app {

class SettingsFile;

// Chooses the brand from the settings file and prepares the work directory under
// `dataHome`. Answers the context or the failure to show before the program ends.
std::variant<AppContext, StartupFailure> startUp(const SettingsFile& settings,
                                                 const std::string& dataHome);

}  // namespace zantrel::app
