#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "FileEntry.h"
#include "Options.h"

struct stat;

namespace zantrel::engine {

// Copies one file or symbolic link between two open directories. The destination name is
// replaced only by a complete copy: data goes to a temporary name in the same folder and is
// renamed over the target, so an interrupted copy never leaves half a file under the real
// name and a second hard link of the old file elsewhere keeps its content.
class FileCopier {
  public:
    // `progress` receives percentages of large files (may be empty).
    FileCopier(const Options& options, std::function<void(int)> progress);

    // Returns the bytes transferred, or nothing when cancelled. Throws CopyError; a failed
    // or cancelled copy leaves no temporary file behind (with /Z the partial copy stays for
    // the next attempt to resume).
    // `replaces` says a destination entry of that name exists.
    std::optional<std::uint64_t> copy(int sourceDir, int destDir, const FileEntry& entry,
                                      bool replaces);

    // True once an owner could not be set because the process lacks the right.
    bool ownerRefused() const { return ownerRefused_.load(); }

  private:
    std::optional<std::uint64_t> copyRegular(int sourceDir, int destDir, const FileEntry& entry,
                                             bool replaces);
    std::uint32_t targetMode(const struct stat& source) const;
    // Puts the finished copy under its real name; false when an unnamed file cannot be linked.
    bool publish(int tempFd, int destDir, const std::string& tempName, const FileEntry& entry,
                 const struct stat& source);
    void copySymlink(int sourceDir, int destDir, const FileEntry& entry);
    bool copyData(int from, int to, std::uint64_t offset, std::uint64_t size, bool sparse);
    void applyMetadata(int sourceFd, int tempFd, const struct stat& source, bool modeSet);
    std::string temporaryName(const FileEntry& entry, const struct stat& source) const;

    const Options& options_;
    std::function<void(int)> progress_;
    std::uint32_t umask_;
    int pid_;
    std::atomic<bool> ownerRefused_{false};
    std::atomic<bool> unnamedUsable_{true};
};

}  // namespace zantrel::engine
