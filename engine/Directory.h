#pragma once

#include <string>
#include <vector>

#include "FileEntry.h"

namespace zantrel::engine {

// Opens `relative` (components joined by '/', empty for the root itself) under the open
// directory `root` without following any symbolic link on the way. Returns -1 with errno set.
int openDirectoryBeneath(int root, const std::string& relative);

// Lists a freshly opened directory with lstat semantics, sorted by name; folder entries
// carry only their kind and name. Entries that vanish while being listed are left out.
// Returns false with errno set when the listing fails.
bool scanDirectory(int dirFd, std::vector<FileEntry>& entries);

// True when the symbolic link `name` in `dirFd` points at a directory (for /XJ).
bool linkPointsToDirectory(int dirFd, const std::string& name);

// Deletes the directory `name` in `parentFd` with everything in it, never following links.
// Returns false with errno set on the first failure.
bool removeTree(int parentFd, const std::string& name);

}  // namespace zantrel::engine
