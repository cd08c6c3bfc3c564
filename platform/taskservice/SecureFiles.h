#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zantrel::taskservice {

// File access for the store: nothing is followed through a symbolic link, and a file or
// folder that another user owns or that others may write is refused (PlatformError
// AccessDenied naming the path).

// Reads a regular file of ours; of a file larger than `limit` only the first limit + 1
// bytes (so the caller can tell and refuse it without holding it all).
std::string readOwnFile(const std::string& path, std::size_t limit = SIZE_MAX);
// Replaces a file atomically (temp + fsync + rename), mode 0600; refuses a symbolic link
// or foreign file in its place.
void writeOwnFile(const std::string& path, std::string_view contents);
// Removes a file; false when there was none.
bool removeOwnFile(const std::string& path);
// Checks that `path` is a folder of ours; false when it does not exist.
bool checkOwnFolder(const std::string& path);
// Creates a folder (mode 0700) or checks the existing one. Answers true when created.
bool ensureOwnFolder(const std::string& path);

struct FolderEntry {
    std::string name;
    bool isFolder = false;
};
// The entries of a folder of ours, without "." and "..", sorted by name.
std::vector<FolderEntry> listOwnFolder(const std::string& path);

}  // namespace zantrel::taskservice
