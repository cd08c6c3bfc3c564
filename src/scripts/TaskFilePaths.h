#pragma once

#include <string>

namespace zantrel::scripts {

// The files of one task, built by concatenation onto the work directory (which ends in "/").
struct TaskFilePaths {
    std::string jobFile;             // Scripts/<task>.rcj
    std::string includeOptionsFile;  // Scripts/<task>_IncludeOptions.rcj
    std::string excludeOptionsFile;  // Scripts/<task>_ExcludeOptions.rcj
    std::string copyOptionsFile;     // Scripts/<task>_CopyOptions.rcj
    std::string commandScript;       // Scripts/<task>.cmd
    std::string tryRunScript;        // Scripts/<task>_TryRun.cmd
    std::string logFile;             // Log/<task>.log
    std::string logSnapshot;         // Log/<task>.log.tmp

    static TaskFilePaths of(const std::string& workDirectory, const std::string& taskName);
};

}  // namespace zantrel::scripts
