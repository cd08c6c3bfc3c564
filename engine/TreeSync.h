#pragma once

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Directory.h"
#include "FileCopier.h"
#include "ListingCache.h"
#include "Options.h"
#include "Report.h"
#include "RunStats.h"
#include "Selection.h"
#include "UniqueFd.h"
#include "WorkerPool.h"

namespace zantrel::engine {

struct FileEntry;
class DirectoryLog;

// One pass over the source tree: classifies every entry against the destination, copies,
// purges and moves as the options say, and counts what it did. Directories are processed
// as independent jobs on the worker pool.
class TreeSync {
  public:
    TreeSync(const Options& options, const Selection& selection, Report& report, RunStats& stats,
             WorkerPool& pool);

    // `destRoot` is -1 when the destination does not exist (list-only runs);
    // `destRootCreated` says the caller has just created it. A purge the guard refuses
    // ends the run before anything changes (with /L the listing goes on) and sets the
    // fatal bit.
    void run(int sourceRoot, int destRoot, bool destRootCreated);

  private:
    // What the purge of this run would delete, counted before anything changes.
    struct PurgeCensus {
        std::atomic<std::uint64_t> destFiles{0};  // in the folders the run compares
        std::atomic<std::uint64_t> deletedFiles{0};
        std::atomic<std::uint64_t> deletedFolders{0};
        bool sourceRootEmpty = false;
    };
    // A folder's open descriptors, lent to the jobs of its subfolders so that each opens
    // itself with one lookup, whatever the depth (a path from the root would cost one
    // lookup per level).
    struct FolderHandle {
        explicit FolderHandle(std::atomic<int>& live) : live_(live) { ++live_; }
        ~FolderHandle() { --live_; }
        FolderHandle(const FolderHandle&) = delete;
        FolderHandle& operator=(const FolderHandle&) = delete;
        platform::UniqueFd source;
        platform::UniqueFd dest;

      private:
        std::atomic<int>& live_;
    };
    struct DirectoryJob {
        std::string relative;  // "" for the root
        std::uint64_t level = 1;
        bool destMissing = false;
        bool destCreated = false;              // created by the caller just before
        std::shared_ptr<FolderHandle> parent;  // may be empty: open from the roots
    };
    // A destination folder whose permission bits and times are set once the run is done
    // with its content (a read-only folder can still be written until then).
    struct FolderFinish {
        std::string relative;
        std::uint32_t mode = 0;
        struct timespec atime {};
        struct timespec mtime {};
    };
    struct CopyAction {
        const FileEntry* source;
        FileClass fileClass;
        bool replaces;  // a destination entry of that name exists
    };

    void processDirectory(DirectoryJob job);
    // Opens the job's folder in the source (or destination) tree.
    int openFolder(const DirectoryJob& job, bool inDestination) const;
    // The handle to lend to subfolder jobs, or none once too many descriptors are lent.
    std::shared_ptr<FolderHandle> lendable(const std::shared_ptr<FolderHandle>& handle) const;
    // scanDirectory with every entry looked up, spread over the workers in a large folder.
    bool listFolder(int fd, std::vector<FileEntry>& entries);
    void countPurge(DirectoryJob job, PurgeCensus& census);
    // The guard's refusal, or "" when the purge may go ahead.
    std::string purgeRefusal(const PurgeCensus& census) const;
    void copyFile(int sourceDir, int destDir, const std::string& sourcePath,
                  const CopyAction& action, DirectoryLog& log);
    // Exclusions by full path protect an extra when they name its source or its destination path.
    void handleExtra(int destDir, const std::string& sourcePath, const std::string& destPath,
                     const FileEntry& entry, bool subdirectoriesCopied, DirectoryLog& log);
    // Removes an extra folder except what an exclusion (or the open log) keeps; failures
    // are reported to `log` and counted unless `dryRun`.
    TreeRemoval purgeExtraDirectory(int destDir, const std::string& sourcePath,
                                    const std::string& destPath, const std::string& name,
                                    DirectoryLog* log, bool dryRun = false);
    // Deletes a temporary file of an earlier run unless a live run still writes it.
    bool removeLeftover(int destDir, const FileEntry& entry);
    bool keptInExtraFolder(const std::string& sourceFolder, const std::string& destFolder,
                           const FileEntry& entry, std::uint64_t device) const;
    bool copiesFolderAttributes() const {
        return options_.copies('A') || options_.copies('S') || options_.copies('T');
    }
    void finishFolderLater(const std::string& relative, const struct stat& source);
    // Sets a folder's permission bits and times where they differ: `name` in `fd`, or `fd`
    // itself when `name` is null. Returns 0 or errno.
    int setFolderAttributes(int fd, const char* name, const FolderFinish& folder) const;
    // Applies every FolderFinish, deepest first.
    void finishFolders();
    int ensureDestination(const DirectoryJob& job, std::uint32_t mode);
    bool subdirectoriesAllowed(std::uint64_t level) const;
    std::string sourcePath(const std::string& relative) const;
    std::string destPath(const std::string& relative) const;
    std::string fileLine(std::string_view fileClass, std::uint64_t size,
                         const std::string& directory, const std::string& name,
                         std::int64_t mtimeNs) const;
    // Local clock time at which a copy of `bytes` should end, from the throughput so far.
    std::string estimatedArrival(std::uint64_t bytes) const;

    const Options& options_;
    const Selection& selection_;
    Report& report_;
    RunStats& stats_;
    WorkerPool& pool_;
    FileCopier copier_;
    int sourceRoot_ = -1;
    int destRoot_ = -1;
    std::uint64_t destDevice_ = 0;
    std::string sourceBase_;
    std::string destBase_;
    mutable std::atomic<int> liveHandles_{0};
    ListingCache listings_;
    std::mutex foldersMutex_;
    std::vector<FolderFinish> folderFinishes_;
    std::mutex movedMutex_;
    std::vector<std::string> movedDirectories_;
};

}  // namespace zantrel::engine
