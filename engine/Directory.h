#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "FileEntry.h"

namespace zantrel::engine {

// Opens `relative` (components joined by '/', empty for the root itself) under the open
// directory `root` without following any symbolic link on the way. Returns -1 with errno set.
int openDirectoryBeneath(int root, const std::string& relative);

// Walks `relative` one component at a time from a copy of `root`: `step(folder, name, end)`
// returns the next folder's descriptor, `end` being where the path up to `name` ends in
// `relative`. Returns the last descriptor, or -1 with the failed step's errno.
using WalkStep = std::function<int(int folder, const std::string& name, std::size_t end)>;
int walkComponents(int root, const std::string& relative, const WalkStep& step);

// Opens the subdirectory `name` of `parent`, never following a link; -1 with errno.
int openSubdirectory(int parent, const std::string& name);

// Lists a freshly opened directory with lstat semantics, sorted by name; folder entries
// carry only their kind and name. Entries that vanish while being listed are left out.
// With `namesOnly` every entry carries just its name, kind and inode (no stat where the
// listing tells the kind). Returns false with errno set when the listing fails.
bool scanDirectory(int dirFd, std::vector<FileEntry>& entries, bool namesOnly = false);

// Fills `entry` (named) from lstat of its name in `dirFd`; false with errno on failure.
bool statEntry(int dirFd, FileEntry& entry);

// True when the symbolic link `name` in `dirFd` points at a directory (for /XJ).
bool linkPointsToDirectory(int dirFd, const std::string& name);

// What a tree removal did. A folder holding a kept entry stays, and so do its parents.
struct TreeRemoval {
    std::uint64_t files = 0;  // files and links deleted (or, on a dry run, to delete)
    std::uint64_t folders = 0;
    std::uint64_t failedFiles = 0;
    std::uint64_t failedFolders = 0;
    bool kept = false;  // the folder itself stays (a kept entry or a failure inside)
};

// Decides whether an entry inside the tree being removed stays. `folder` is the path of
// the entry's folder relative to the parent of the removed tree ("name" at the top);
// `device` is the device of that folder.
using KeepEntry =
    std::function<bool(const std::string& folder, const FileEntry& entry, std::uint64_t device)>;
// Told of each failure: errno, the operation and the relative path that failed.
using RemovalError =
    std::function<void(int error, const char* operation, const std::string& relative)>;

// Deletes the directory `name` in `parentFd` with everything in it that `keep` does not
// keep, never following links. Holds at most two descriptors whatever the depth: it climbs
// back through "..", checking each folder is still the one it came down from. A dry run
// counts what it would delete and changes nothing. A `name` that no longer exists is no
// failure: there is nothing to remove.
TreeRemoval removeTreeKeeping(int parentFd, const std::string& name, const KeepEntry& keep,
                              const RemovalError& onError, bool dryRun = false);

// Deletes the directory `name` in `parentFd` with everything in it, never following links.
// Returns false with errno set when something could not be deleted.
bool removeTree(int parentFd, const std::string& name);

}  // namespace zantrel::engine
