#pragma once

#include <string>
#include <variant>

#include "PromptService.h"

namespace zantrel::app {

// A start-up failure: the message box to show before the program ends.
struct StartupFailure {
    std::string message;
    PromptIcon icon;
};

// Makes sure <dataHome>/<productName>/ with Scripts and Log exists, creating one level at a
// time and never deleting anything. Answers the work directory (ending in "/") or the
// failure to show. `dataHome` is the per-user application data folder; it is created with
// its parents when missing, as a desktop shell does for its special folders.
std::variant<std::string, StartupFailure> prepareWorkDirectory(const std::string& dataHome,
                                                               const std::string& productName);

// The per-user application data folder: $XDG_DATA_HOME, else ~/.local/share.
std::string applicationDataFolder();

}  // namespace zantrel::app
