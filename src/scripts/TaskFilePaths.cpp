/*
 * Builds the eight file paths of a task by plain concatenation, so the work directory must already
 * end in "/". Example: "/w/" and "T" give "/w/Scripts/T.cmd" and "/w/Log/T.log.tmp".
 */
#include "TaskFilePaths.h"

namespace zantrel::scripts {

TaskFilePaths TaskFilePaths::of(const std::string& workDirectory, const std::string& taskName) {
    const std::string scripts = workDirectory + "Scripts/" + taskName;
    const std::string log = workDirectory + "Log/" + taskName + ".log";
    return {scripts + ".rcj",
            scripts + "_IncludeOptions.rcj",
            scripts + "_ExcludeOptions.rcj",
            scripts + "_CopyOptions.rcj",
            scripts + ".cmd",
            scripts + "_TryRun.cmd",
            log,
            log + ".tmp"};
}

}  // namespace zantrel::scripts
