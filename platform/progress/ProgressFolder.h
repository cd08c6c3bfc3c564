#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ProgressRecord.h"

namespace zantrel::progress {

// The per-user folder the progress files of running tasks live in:
// $XDG_RUNTIME_DIR/zantrel-progress. Nothing when XDG_RUNTIME_DIR is unset or not absolute
// (there is then no private place for them, and runs go without progress).
std::optional<std::string> progressFolder();

// Creates `folder` (mode 0700) unless it exists; false when it cannot, or when it is not a
// folder of this user's that only this user can enter.
bool ensureProgressFolder(const std::string& folder);

// A new file name in `folder` for one run of `task` ("\Folder\Task" or "Name.job"): the
// task's name (percent-encoded) and a part unique to the run, ending in ".progress".
std::string newProgressFile(const std::string& folder, const std::string& task);

// The task a progress file (name or path) belongs to; nothing for other files.
std::optional<std::string> taskOfProgressFile(const std::string& file);

struct RunProgress {
    std::string file;
    ProgressRecord record;
};

// The progress of the runs of `task` whose engine still lives, oldest first; every task's
// when `task` is empty. Files that are not (yet) complete records are passed over.
std::vector<RunProgress> runningProgress(const std::string& folder, const std::string& task = {});

// What schedctl show prints for the runs of `task` under way: a "Progress:" block of
// progressDetails() per run (numbered when there are several); nothing when none runs.
std::vector<std::string> runningProgressLines(const std::string& task);

// Removes the files whose engine has ended without its runner removing them (a runner that
// was killed). Files not yet written by an engine are kept.
void removeStaleProgressFiles(const std::string& folder);

}  // namespace zantrel::progress
