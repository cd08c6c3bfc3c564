#pragma once

#include <string>

namespace zantrel::scripts {

// What the task dialog hands the two script writers besides its task texts.
struct TaskScriptInputs {
    std::string workDirectory;         // ends in "/"
    std::string programDirectory;      // folder of the running program, ends in "/"
    std::string taskName;              // the task name field
    std::string sourceDirectory;       // the source field, as it stands
    std::string destinationDirectory;  // the destination field, as it stands
};

}  // namespace zantrel::scripts
