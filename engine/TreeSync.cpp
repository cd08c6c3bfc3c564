/*
 * Makes the destination tree match the source on a worker pool, one job per folder: selected files
 * are copied, extras are reported and purged, folder attributes are set, and source folders
 * emptied by a move are removed. run can first post a census pass, countPurge, that counts what a
 * purge would delete and refuses the whole run when that is too much; its listings are cached so
 * processDirectory can reuse them. Each folder job opens both sides beneath a parent descriptor
 * lent through FolderHandle, merges the two sorted listings, and posts its subfolder jobs only
 * once its destination folder exists. Folder attributes are applied after all writing, children
 * before parents.
 */
#include "TreeSync.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>

#include "Cancellation.h"
#include "CopyError.h"
#include "Directory.h"
#include "DirectoryLog.h"
#include "ProgressReporter.h"
#include "RunHoursWindow.h"
#include "UniqueFd.h"

namespace zantrel::engine {
namespace {

// A folder with at least 8 MiB to copy, or at least 256 files to copy, spreads its copies over the
// pool.
constexpr std::uint64_t kSharedCopyBytes = 8ull << 20;  // below this one worker copies a folder
constexpr std::size_t kSharedCopyFiles = 256;           // nor below this many files
// Only used when maxDeletes is unset. Example: 999 deletions never trip it, while 1000 of 1500
// files do (2000 > 1500).
constexpr std::uint64_t kGuardMinimum = 1000;  // fewer deleted files never trip the share rule

// ASCII-only lowercasing of a class name for a skip reason; every other byte passes through
// unchanged.
std::string lowerCase(std::string_view text) {
    std::string result(text);
    for (auto& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

// An empty directory yields the name alone, and a trailing slash is not doubled, so joining "/"
// and "a" gives "/a".
std::string joinPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) {
        return name;
    }
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// Our own temporary and partial copies: never a user's extra file.
bool isTemporaryName(const std::string& name) {
    // rfind at position 0 is a prefix test.
    return name.rfind(".~trawlex", 0) == 0;
}

// Trailing slashes are dropped but a lone "/" is kept: "/data//" becomes "/data", while "/" stays
// "/".
std::string stripSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

}  // namespace

// The copier reports its percentages through the shared report, and the listing cache is bounded
// by guardListingBytes.
TreeSync::TreeSync(const Options& options, const Selection& selection, Report& report,
                   RunStats& stats, WorkerPool& pool)
    : options_(options),
      selection_(selection),
      report_(report),
      stats_(stats),
      pool_(pool),
      copier_(options, [&report](int percent) { report.writeProgress(percent); }),
      sourceBase_(stripSlashes(options.source)),
      destBase_(stripSlashes(options.destination)),
      listings_(options.guardListingBytes) {}

void TreeSync::run(int sourceRoot, int destRoot, bool destRootCreated) {
    sourceRoot_ = sourceRoot;
    destRoot_ = destRoot;
    struct stat st {};
    // The destination's device is paired with the log's inode so that handleExtra can recognise
    // the log file; it keeps its initial value without a destination root or when fstat fails.
    if (destRoot >= 0 && ::fstat(destRoot, &st) == 0) {
        destDevice_ = st.st_dev;
    }
    // The guard runs only when a purge could delete from an existing destination: not with
    // excludeExtra or purgeAll, and not when the destination root is absent or was just created.
    if (options_.purges() && !options_.excludeExtra && !options_.purgeAll && destRoot >= 0 &&
        !destRootCreated) {
        PurgeCensus census;
        pool_.post([this, &census] { countPurge(DirectoryJob{"", 1, false, false, {}}, census); });
        // The census must finish before any copy or delete starts, since its totals decide whether
        // the run goes on at all.
        pool_.waitIdle();
        auto refusal = purgeRefusal(census);
        if (!refusal.empty()) {
            stats_.fatal = true;
            // With listOnly the refusal is reported and marked fatal, but the listing still runs
            // because it changes nothing.
            if (!options_.listOnly) {
                report_.write(refusal + "         Nothing was copied or deleted.\n");
                return;
            }
            report_.write(refusal +
                          "         (/L: a run without /L stops here and changes nothing)\n");
        }
    }
    progressFolderQueued();
    // The root job has an empty relative path and level 1, and counts as destination-missing when
    // there is no destination root.
    pool_.post([this, root = DirectoryJob{"", 1, destRoot < 0, destRootCreated, {}}]() mutable {
        processDirectory(std::move(root));
    });
    pool_.waitIdle();
    // Cached guard listings that no folder job took are dropped here.
    listings_.clear();
    // After a cancel, folder attributes are left as they are.
    if (!cancelRequested()) {
        finishFolders();
    }
    if (copier_.ownerRefused()) {
        report_.write(
            "     Note : owners were kept as the current user (setting them needs root)\n");
    }
    // Emptied source folders go deepest first; a folder still holding files stays.
    std::sort(movedDirectories_.begin(), movedDirectories_.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    // Longer paths sort first, so a child is removed before its parent; AT_REMOVEDIR fails on a
    // folder that is not empty, and that ignored failure is what keeps such folders.
    for (const auto& relative : movedDirectories_) {
        ::unlinkat(sourceRoot_, relative.c_str(), AT_REMOVEDIR);
    }
}

// Census counterpart of processDirectory that never deletes: it applies the same level, exclusion
// and selection rules, and counts the contents of extra folders through removeTreeKeeping in
// dry-run mode.
void TreeSync::countPurge(DirectoryJob job, PurgeCensus& census) {
    if (cancelRequested()) {
        return;
    }
    const std::string& relative = job.relative;
    const std::uint64_t level = job.level;
    // The census needs only names and kinds. While the listings can be kept for the copy
    // pass, its lookups are done here too, while the entries are still in the caches.
    const bool kept = !listings_.full();
    // A FolderHandle registers itself in liveHandles_, the count that lendable uses to cap how
    // many parent descriptors stay open.
    auto here = std::make_shared<FolderHandle>(liveHandles_);
    platform::UniqueFd& source = here->source;
    platform::UniqueFd& dest = here->dest;
    source.reset(openFolder(job, false));
    dest.reset(openFolder(job, true));
    // Once both sides are open, this job drops its reference to the parent's handle so those
    // descriptors can close sooner.
    job.parent.reset();
    if (source.get() < 0 || dest.get() < 0) {
        return;  // nothing below an unreadable source folder is purged
    }
    std::vector<FileEntry> sources;
    std::vector<FileEntry> dests;
    std::atomic<bool> listed{true};
    // Both sides are listed at once; if either listing fails, this folder and everything below it
    // is left out of the census.
    pool_.parallelFor(2, [&](std::size_t side) {
        int fd = side == 0 ? source.get() : dest.get();
        auto& entries = side == 0 ? sources : dests;
        // Once the cache is full, only names and kinds are scanned and the per-file lookups are
        // skipped.
        if (!(kept ? listFolder(fd, entries) : scanDirectory(fd, entries, true))) {
            listed = false;
        }
    });
    if (!listed) {
        return;
    }
    // Only the root's emptiness feeds the empty-source refusal.
    if (relative.empty()) {
        census.sourceRootEmpty = sources.empty();
    }
    struct stat st {};
    ::fstat(dest.get(), &st);
    const std::string srcPath = sourcePath(relative);
    const std::string dstPath = destPath(relative);
    const bool subdirs = subdirectoriesAllowed(level);
    // Counted here and added once: the workers would contend for the shared counters.
    std::uint64_t destFiles = 0;
    std::uint64_t deletedFiles = 0;
    // Relies on both listings being sorted by name, so one forward cursor over the sources finds
    // each destination name's match.
    auto s = sources.begin();
    for (const auto& entry : dests) {
        while (s != sources.end() && s->name < entry.name) {
            ++s;
        }
        const bool inSource = s != sources.end() && s->name == entry.name;
        if (entry.kind != EntryKind::Directory) {
            ++destFiles;
            // A destination file counts as deleted when the source lacks it, it is not one of this
            // program's temporaries, and the exclusion rules would not keep it.
            if (!inSource && !isTemporaryName(entry.name) &&
                !keptInExtraFolder(srcPath, dstPath, entry, st.st_dev)) {
                ++deletedFiles;
            }
            continue;
        }
        // Folders beyond the level limit, or excluded ones, are neither counted nor entered, just
        // as the copy pass leaves them alone.
        if (!subdirs || selection_.directoryExcluded(srcPath, dstPath, entry.name)) {
            continue;
        }
        // A folder present on both sides gets its own census job. If the source holds a non-folder
        // of that name, nothing is counted there, because the copy pass reports it as a mismatch.
        if (inSource) {
            if (s->kind == EntryKind::Directory) {
                pool_.post([this, &census,
                            child = DirectoryJob{joinPath(relative, entry.name), level + 1, false,
                                                 false, lendable(here)}]() mutable {
                    countPurge(std::move(child), census);
                });
            }
            continue;
        }
        // An extra folder is counted whole: seen counts every file removeTreeKeeping visits, while
        // the removal result counts only what would actually be deleted.
        std::uint64_t seen = 0;
        auto keep = [&](const std::string& folder, const FileEntry& inner, std::uint64_t device) {
            seen += inner.kind == EntryKind::Directory ? 0 : 1;
            return keptInExtraFolder(joinPath(srcPath, folder), joinPath(dstPath, folder), inner,
                                     device);
        };
        auto removal = removeTreeKeeping(dest.get(), entry.name, keep, {}, true);
        destFiles += seen;
        deletedFiles += removal.files;
        census.deletedFolders += removal.folders;
    }
    census.destFiles += destFiles;
    census.deletedFiles += deletedFiles;
    // Listings are cached only if the cache had room when this folder started, which is exactly
    // when their entries were fully looked up.
    if (kept) {
        listings_.put(relative, std::move(sources), std::move(dests));
    }
}

// Returns an empty string when the purge may go ahead, and the refusal message otherwise.
std::string TreeSync::purgeRefusal(const PurgeCensus& census) const {
    const auto files = census.deletedFiles.load();
    const auto total = census.destFiles.load();
    // An empty source root with anything to delete is refused first, whatever maxDeletes says.
    if (census.sourceRootEmpty && files + census.deletedFolders.load() > 0) {
        return "ERROR: Refusing to purge: the source folder " + printableName(sourceBase_) +
               " is empty but the destination is not, so the purge would delete everything "
               "in " +
               printableName(destBase_) + " (" + std::to_string(files) +
               " files). A drive or share that is not mounted looks like this; if the source "
               "really is empty, allow it with /PURGEALL.\n";
    }
    // With maxDeletes the limit is exact. Otherwise the purge is refused when more than half the
    // destination files would go, once at least kGuardMinimum would: 1200 of 2000 gives 2400 >
    // 2000 and is refused.
    bool tooMany = options_.maxDeletes ? files > *options_.maxDeletes
                                       : files >= kGuardMinimum && files * 2 > total;
    if (!tooMany) {
        return {};
    }
    std::string limit =
        options_.maxDeletes
            ? "/MAXDEL:" + std::to_string(*options_.maxDeletes)
            : "half of them, once " + std::to_string(kGuardMinimum) + " or more would go";
    // The message names the exact count, so /MAXDEL with that number lets the same purge through.
    return "ERROR: Refusing to purge: it would delete " + std::to_string(files) + " of the " +
           std::to_string(total) + " files in " + printableName(destBase_) +
           ", more than the limit (" + limit +
           "). Check that the source is complete; to allow it, add /MAXDEL:" +
           std::to_string(files) + " or /PURGEALL.\n";
}

// Scans the names first, then looks up every entry that is not a folder in slices of 512 spread
// over the pool; 1300 entries give 3 slices.
bool TreeSync::listFolder(int fd, std::vector<FileEntry>& entries) {
    if (!scanDirectory(fd, entries, true)) {
        return false;
    }
    // A large folder's entries are looked up by every idle worker, in slices.
    constexpr std::size_t kSlice = 512;
    std::atomic<int> failure{0};
    auto statSlice = [&](std::size_t slice) {
        auto end = std::min(entries.size(), (slice + 1) * kSlice);
        for (auto i = slice * kSlice; i < end; ++i) {
            auto& entry = entries[i];
            if (entry.kind != EntryKind::Directory && !statEntry(fd, entry)) {
                // Other errors are kept and passed on through errno once all slices are done; when
                // several occur, whichever was stored last is the one reported.
                if (errno == ENOENT) {
                    entry.name.clear();  // removed since it was listed
                } else {
                    failure = errno;
                }
            }
        }
    };
    // The division rounds up, and an empty folder gives zero slices.
    pool_.parallelFor((entries.size() + kSlice - 1) / kSlice, statSlice);
    if (failure != 0) {
        errno = failure;
        return false;
    }
    // Entries that vanished, marked by their cleared names, are erased only after all slices have
    // finished.
    std::erase_if(entries, [](const FileEntry& entry) { return entry.name.empty(); });
    return true;
}

// An unset or zero level limit means no limit. Otherwise a folder may descend only while its level
// is below the limit, so a limit of 1 copies just the root's own files.
bool TreeSync::subdirectoriesAllowed(std::uint64_t level) const {
    return options_.recurse() &&
           (!options_.levels || *options_.levels == 0 || level < *options_.levels);
}

std::string TreeSync::sourcePath(const std::string& relative) const {
    return relative.empty() ? sourceBase_ : joinPath(sourceBase_, relative);
}

std::string TreeSync::destPath(const std::string& relative) const {
    return relative.empty() ? destBase_ : joinPath(destBase_, relative);
}

// Returns an empty string when file lines are off; copyFile relies on this to add an ETA only to a
// nonempty line. A line is a tab, the class padded to 12, a tab, the size right-aligned in 14, an
// optional timestamp, then the name.
std::string TreeSync::fileLine(std::string_view fileClass, std::uint64_t size,
                               const std::string& directory, const std::string& name,
                               std::int64_t mtimeNs) const {
    if (options_.noFileList) {
        return {};
    }
    std::string line = "\t    ";
    line += options_.noClasses ? std::string(12, ' ') : padRight(fileClass, 12);
    line += "\t";
    if (!options_.noSizes) {
        line += padLeft(std::to_string(size), 14);
    }
    if (options_.timestamps) {
        // The modification time is cut to whole seconds for the timestamp.
        line += "\t" + formatTimestamp(mtimeNs / 1'000'000'000);
    }
    line += "\t" + printableName(options_.fullPaths ? joinPath(directory, name) : name) + "\n";
    return line;
}

// The assumed rate holds until more than 1 MiB has been copied; after that the measured one is
// used.
std::string TreeSync::estimatedArrival(std::uint64_t bytes) const {
    // Until something was measured assume 100 MiB/s.
    double bytesPerSecond = 100.0 * (1 << 20);
    auto copiedBytes = stats_.bytes.get(Column::Copied);
    auto copyNs = stats_.copyNs.load();
    // Example: 500 MiB copied in 5 s of copy time gives 100 MiB/s, so a 1 GiB file ends about 10 s
    // from now, shown as local HH:MM:SS.
    if (copiedBytes > (1 << 20) && copyNs > 0) {
        bytesPerSecond = static_cast<double>(copiedBytes) * 1e9 / static_cast<double>(copyNs);
    }
    // Truncated to whole seconds.
    auto seconds = static_cast<std::int64_t>(static_cast<double>(bytes) / bytesPerSecond);
    std::time_t end = std::time(nullptr) + seconds;
    std::tm local{};
    ::localtime_r(&end, &local);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%H:%M:%S", &local);
    return buffer;
}

// Queues the source folder's permission bits and times under foldersMutex_ for finishFolders;
// nothing is queued when folder attributes are not copied.
void TreeSync::finishFolderLater(const std::string& relative, const struct stat& source) {
    if (!copiesFolderAttributes()) {
        return;
    }
    std::lock_guard lock(foldersMutex_);
    folderFinishes_.push_back({relative, static_cast<std::uint32_t>(source.st_mode & 07777),
                               source.st_atim, source.st_mtim});
}

// Returns 0, or the errno of the step that failed. A null name means fd is the folder itself;
// otherwise the folder is fd's child, and symlinks are not followed.
int TreeSync::setFolderAttributes(int fd, const char* name, const FolderFinish& folder) const {
    struct stat now {};
    if ((name != nullptr ? ::fstatat(fd, name, &now, AT_SYMLINK_NOFOLLOW) : ::fstat(fd, &now)) !=
        0) {
        return errno;
    }
    // Only what differs is set: a folder of another owner that already matches is fine.
    struct timespec times[2] = {folder.atime, folder.mtime};
    // The mode is set only when the A or S letter is copied and the permission bits differ.
    bool setMode =
        (options_.copies('A') || options_.copies('S')) && (now.st_mode & 07777) != folder.mode;
    // The times are set only with T, and only the mtime is compared, although both atime and mtime
    // are written.
    bool setTimes = options_.copies('T') && (now.st_mtim.tv_sec != folder.mtime.tv_sec ||
                                             now.st_mtim.tv_nsec != folder.mtime.tv_nsec);
    if (setMode &&
        (name != nullptr ? ::fchmodat(fd, name, folder.mode, 0) : ::fchmod(fd, folder.mode)) != 0) {
        return errno;
    }
    if (setTimes && (name != nullptr ? ::utimensat(fd, name, times, AT_SYMLINK_NOFOLLOW)
                                     : ::futimens(fd, times)) != 0) {
        return errno;
    }
    return 0;
}

// Runs once after every job is done, so folderFinishes_ is read without its mutex.
void TreeSync::finishFolders() {
    // Children first: a parent made read-only must not stop them, and setting them leaves
    // the parent's time alone.
    std::sort(folderFinishes_.begin(), folderFinishes_.end(),
              [](const FolderFinish& a, const FolderFinish& b) {
                  return a.relative.size() > b.relative.size();
              });
    for (const auto& folder : folderFinishes_) {
        // Each folder is set by name through its parent, which is opened beneath the destination
        // root; the root itself is set through a duplicate of destRoot_.
        auto slash = folder.relative.rfind('/');
        std::string name =
            slash == std::string::npos ? folder.relative : folder.relative.substr(slash + 1);
        platform::UniqueFd parent(
            folder.relative.empty()
                ? ::dup(destRoot_)
                : openDirectoryBeneath(destRoot_, slash == std::string::npos
                                                      ? std::string()
                                                      : folder.relative.substr(0, slash)));
        // A failed parent open reports its own errno, and every failure counts as one failed
        // folder.
        int error = parent.get() < 0 ? errno
                    : folder.relative.empty()
                        ? setFolderAttributes(parent.get(), nullptr, folder)
                        : setFolderAttributes(parent.get(), name.c_str(), folder);
        if (error != 0) {
            report_.write(
                errorText(error, "Setting Directory Attributes", destPath(folder.relative) + "/"));
            stats_.dirs.add(Column::Failed);
        }
    }
}

// Creates the job's destination folder if needed and returns an open descriptor to it, or -1 with
// errno set.
int TreeSync::ensureDestination(const DirectoryJob& job, std::uint32_t mode) {
    const std::string& relative = job.relative;
    // Usually the parent exists (its own job made it): one mkdir, whatever the depth.
    auto lastSlash = relative.rfind('/');
    // Fast path for a folder with a slash in its path: the parent comes from the lent handle or is
    // opened beneath the root, and only the last component is made. A top-level folder, or a
    // parent that cannot be opened, takes the walk below.
    if (lastSlash != std::string::npos) {
        platform::UniqueFd parent(
            job.parent && job.parent->dest.get() >= 0
                ? ::dup(job.parent->dest.get())
                : openDirectoryBeneath(destRoot_, relative.substr(0, lastSlash)));
        if (parent.get() >= 0) {
            const char* name = relative.c_str() + lastSlash + 1;
            // EEXIST is accepted, since another job may already have made the folder; only a newly
            // made folder counts as copied.
            bool created = ::mkdirat(parent.get(), name, 0777) == 0;
            if (!created && errno != EEXIST) {
                return -1;
            }
            if (created) {
                stats_.dirs.add(Column::Copied);
            }
            int fd = ::openat(parent.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // A new folder gets the source's mode with owner rwx added, so this run can still
            // write into it; the folder finish step restores the exact mode when folder attributes
            // are copied.
            if (fd >= 0 && created && (options_.copies('A') || options_.copies('S'))) {
                ::fchmod(fd, (mode & 07777) | 0700);
            }
            return fd;
        }
    }
    bool createdLast = false;
    // The callback runs once per path component from the root down, and end is where that
    // component ends in relative.
    int current = walkComponents(
        destRoot_, relative, [&](int folder, const std::string& name, std::size_t end) {
            createdLast = ::mkdirat(folder, name.c_str(), 0777) == 0;
            if (createdLast) {
                stats_.dirs.add(Column::Copied);
                // A folder /S creates on the way down gets its source's attributes too.
                struct stat st {};
                std::string created = relative.substr(0, end);
                // Only intermediate folders are queued here (end < size); the last one is finished
                // by its own job.
                if (end < relative.size() &&
                    ::fstatat(sourceRoot_, created.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
                    finishFolderLater(created, st);
                }
            } else if (errno != EEXIST) {
                return -1;
            }
            return ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        });
    if (current >= 0 && createdLast && (options_.copies('A') || options_.copies('S'))) {
        ::fchmod(current, (mode & 07777) | 0700);
    }
    return current;
}

// With a lent parent the folder is opened by its last component beneath it; otherwise the whole
// relative path is resolved from the root.
int TreeSync::openFolder(const DirectoryJob& job, bool inDestination) const {
    const int parent =
        job.parent ? (inDestination ? job.parent->dest : job.parent->source).get() : -1;
    if (parent >= 0) {
        return openSubdirectory(parent, job.relative.substr(job.relative.rfind('/') + 1));
    }
    return openDirectoryBeneath(inDestination ? destRoot_ : sourceRoot_, job.relative);
}

// Returning null makes every child of this folder open from the roots in openFolder.
std::shared_ptr<TreeSync::FolderHandle> TreeSync::lendable(
    const std::shared_ptr<FolderHandle>& handle) const {
    // Queued subfolder jobs keep their parents' descriptors open; past this many the
    // rest open from the roots.
    constexpr int kMaxLent = 128;
    return liveHandles_.load() < kMaxLent ? handle : nullptr;
}

// Handles one folder from start to finish. It opens and lists both sides, merges and classifies
// the entries, creates the destination folder if needed and posts the subfolder jobs. It then
// purges extras, copies files, and sets this folder's attributes here when it has no subfolders.
// An exception marks the run fatal but ends only this job.
void TreeSync::processDirectory(DirectoryJob job) {
    ProgressFolderListing progressListing;
    if (cancelRequested()) {
        return;
    }
    try {
        const std::string srcPath = sourcePath(job.relative);
        const std::string dstPath = destPath(job.relative);
        auto here = std::make_shared<FolderHandle>(liveHandles_);
        platform::UniqueFd& source = here->source;
        platform::UniqueFd& dest = here->dest;
        source.reset(openFolder(job, false));
        int sourceError = source.get() < 0 ? errno : 0;
        // Without a destination root, or when the parent job found this folder missing, the
        // destination is not opened at all.
        bool destMissing = job.destMissing || destRoot_ < 0;
        int destError = 0;
        if (!destMissing && sourceError == 0) {
            dest.reset(openFolder(job, true));
            // A missing destination folder is no error: the folder becomes destination-missing and
            // is created later if it is needed.
            if (dest.get() < 0 && errno == ENOENT) {
                destMissing = true;
            } else if (dest.get() < 0) {
                destError = errno;
            }
        }
        // Both sides are listed at once when a worker is free.
        std::vector<FileEntry> sources;
        std::vector<FileEntry> dests;
        // The purge guard may have listed this folder already.
        const bool listed = sourceError == 0 && destError == 0 && dest.get() >= 0 &&
                            listings_.take(job.relative, sources, dests);
        if (!listed && sourceError == 0 && destError == 0) {
            pool_.parallelFor(dest.get() >= 0 ? 2 : 1, [&](std::size_t side) {
                // A listing failure that left errno at 0 is recorded as EIO, so the error still
                // counts as nonzero.
                if (!listFolder(side == 0 ? source.get() : dest.get(),
                                side == 0 ? sources : dests)) {
                    (side == 0 ? sourceError : destError) = errno != 0 ? errno : EIO;
                }
            });
        }
        if (sourceError != 0) {
            // Nothing below an unreadable source folder is purged.
            report_.write(errorText(sourceError, "Scanning Source Directory", srcPath + "/"));
            stats_.dirs.add(Column::Total);
            stats_.dirs.add(Column::Failed);
            return;
        }
        if (destError != 0) {
            report_.write(errorText(destError, "Scanning Destination Directory", dstPath + "/"));
            stats_.dirs.add(Column::Total);
            stats_.dirs.add(Column::Failed);
            return;
        }
        // Counted only after both sides were listed; a folder that failed to list was counted as
        // total and failed above.
        stats_.dirs.add(Column::Total);
        const bool subdirs = subdirectoriesAllowed(job.level);

        std::string pending;
        std::vector<CopyAction> copies;
        std::vector<const FileEntry*> extras;
        std::vector<const FileEntry*> leftovers;  // temporaries of earlier runs
        bool addsFolders = false;
        std::vector<DirectoryJob> subfolders;  // posted once this folder exists
        std::uint64_t copyBytes = 0;
        std::uint64_t fileCount = 0;
        // Skipped files are always counted, but they get a line only in verbose mode.
        auto skip = [&](const FileEntry& entry, std::string_view why) {
            stats_.files.add(Column::Skipped);
            stats_.bytes.add(Column::Skipped, entry.size);
            if (options_.verbose) {
                pending += fileLine(why, entry.size, srcPath, entry.name, entry.mtimeNs);
            }
        };
        auto s = sources.begin();
        auto d = dests.begin();
        while (s != sources.end() || d != dests.end()) {
            // Two-way merge over the sorted listings: below 0 only the source has the name, above
            // 0 only the destination, and 0 both. Sources a, c against destinations b, c yield a
            // (source only), b (extra) and c (a pair).
            int order = s == sources.end() ? 1 : d == dests.end() ? -1 : s->name.compare(d->name);
            const FileEntry* src = order <= 0 ? &*s++ : nullptr;
            const FileEntry* dst = order >= 0 ? &*d++ : nullptr;
            // Names only in the destination become extras, except this program's own non-folder
            // temporaries, which are cleared as leftovers after the copies.
            if (src == nullptr) {
                (isTemporaryName(dst->name) && dst->kind != EntryKind::Directory ? leftovers
                                                                                 : extras)
                    .push_back(dst);
                continue;
            }
            if (src->kind == EntryKind::Directory) {
                if (!subdirs || selection_.directoryExcluded(srcPath, dstPath, src->name)) {
                    continue;
                }
                // A source folder facing a destination file is a mismatch and is not entered.
                if (dst != nullptr && dst->kind != EntryKind::Directory) {
                    stats_.dirs.add(Column::Total);
                    stats_.dirs.add(Column::Mismatch);
                    pending +=
                        "\t*Mismatch\t" + printableName(joinPath(srcPath, src->name)) + "/\n";
                    continue;
                }
                if (dst == nullptr && options_.excludeLonely) {
                    continue;
                }
                // A new subfolder changes this folder's time, so addsFolders forces an attribute
                // finish below.
                addsFolders = addsFolders || dst == nullptr;
                // Folders of a move are recorded here and removed at the end of run, once emptied.
                if (options_.moveAll && !options_.listOnly) {
                    std::lock_guard lock(movedMutex_);
                    movedDirectories_.push_back(joinPath(job.relative, src->name));
                }
                progressFolderQueued();
                // Subfolder jobs are held until this folder's destination exists, and are marked
                // destination-missing when the destination lacks them.
                subfolders.push_back(DirectoryJob{
                    joinPath(job.relative, src->name), job.level + 1, dst == nullptr, false, {}});
                continue;
            }
            // Names that are not selected never enter the file totals.
            if (!selection_.fileNameSelected(srcPath, src->name)) {
                if (options_.verbose) {
                    pending += fileLine("named", src->size, srcPath, src->name, src->mtimeNs);
                }
                continue;
            }
            // With excludeDirLinks, a symlink pointing to a folder is dropped without a line or a
            // count.
            if (src->kind == EntryKind::Symlink && options_.excludeDirLinks &&
                linkPointsToDirectory(source.get(), src->name)) {
                continue;
            }
            ++fileCount;
            stats_.files.add(Column::Total);
            stats_.bytes.add(Column::Total, src->size);
            if (src->kind == EntryKind::Special) {
                // FIFOs, devices and sockets are never opened: reading one could block forever.
                stats_.files.add(Column::Skipped);
                pending += fileLine("*Special", 0, srcPath, src->name, src->mtimeNs);
                continue;
            }
            // A source file facing a destination folder is a mismatch and is never copied.
            if (dst != nullptr && dst->kind == EntryKind::Directory) {
                stats_.files.add(Column::Mismatch);
                stats_.bytes.add(Column::Mismatch, src->size);
                pending += fileLine(className(FileClass::Mismatch), src->size, srcPath, src->name,
                                    src->mtimeNs);
                continue;
            }
            if (auto reason = selection_.filteredOut(*src)) {
                skip(*src, *reason);
                continue;
            }
            // A file with no destination counterpart is lonely; any other file is classified
            // against it, with the FAT time tolerance when it is asked for.
            FileClass fileClass =
                dst == nullptr ? FileClass::Lonely : classify(*src, *dst, options_.fatTimes);
            if (!selection_.copiesClass(fileClass)) {
                skip(*src,
                     fileClass == FileClass::Lonely ? "lonely" : lowerCase(className(fileClass)));
                continue;
            }
            // replaces records whether a destination file is being overwritten.
            copies.push_back({src, fileClass, dst != nullptr});
            copyBytes += src->size;
        }
        progressListing.listed();

        // The folder is made when it was already created before the run, or when it is missing and
        // either empty folders are kept or something will be copied; otherwise it counts as
        // skipped.
        const bool createsDirectory =
            job.destCreated ||
            (destMissing && (options_.keepsEmptyDirectories() || !copies.empty()));
        DirectoryLog log(report_);
        if (!options_.noDirList) {
            log.add("\t" + padRight(createsDirectory ? "New Dir" : "", 12) +
                    padLeft(std::to_string(fileCount), 10) + "\t" + printableName(srcPath) +
                    (srcPath == "/" ? "\n" : "/\n"));
        }
        log.add(pending);
        if (!createsDirectory) {
            stats_.dirs.add(Column::Skipped);
        } else if (options_.listOnly || job.destCreated) {
            stats_.dirs.add(Column::Copied);
        } else {
            struct stat st {};
            ::fstat(source.get(), &st);
            dest.reset(ensureDestination(job, st.st_mode));
            if (dest.get() < 0) {
                int error = errno;
                log.addNow(errorText(error, "Creating Destination Directory", dstPath + "/"));
                stats_.dirs.add(Column::Failed);
                // Its subfolders are never listed now.
                for (std::size_t i = 0; i < subfolders.size(); ++i) {
                    ProgressFolderListing().listed();
                }
                return;
            }
        }

        // Dropped before the children are posted, so only this folder's own handle is passed down.
        job.parent.reset();
        auto lent = lendable(here);
        // All children share one lent handle, or none at all when too many handles are live.
        for (auto& subfolder : subfolders) {
            subfolder.parent = lent;
            pool_.post([this, child = std::move(subfolder)]() mutable {
                processDirectory(std::move(child));
            });
        }
        std::optional<FolderFinish> finishHere;
        if (dest.get() >= 0 && !options_.listOnly && copiesFolderAttributes()) {
            // Writing into the folder changes its time, so it is set again at the end.
            struct stat sourceStat {};
            struct stat destStat {};
            // A finish is needed when anything will be written here, or when the mode or mtime
            // already differs from the source.
            if (::fstat(source.get(), &sourceStat) == 0 && ::fstat(dest.get(), &destStat) == 0 &&
                (createsDirectory || addsFolders || !copies.empty() || !extras.empty() ||
                 !leftovers.empty() || (sourceStat.st_mode ^ destStat.st_mode) & 07777 ||
                 sourceStat.st_mtim.tv_sec != destStat.st_mtim.tv_sec ||
                 sourceStat.st_mtim.tv_nsec != destStat.st_mtim.tv_nsec)) {
                // A folder without subfolders is complete once this job is: it is set
                // right here, the others once the run is done with them.
                if (subfolders.empty()) {
                    finishHere = FolderFinish{
                        job.relative, static_cast<std::uint32_t>(sourceStat.st_mode & 07777),
                        sourceStat.st_atim, sourceStat.st_mtim};
                } else {
                    finishFolderLater(job.relative, sourceStat);
                }
                // A folder mirrored read-only earlier is opened up until then.
                if ((destStat.st_mode & 0700) != 0700) {
                    (void)::fchmod(dest.get(), (destStat.st_mode & 07777) | 0700);
                }
            }
        }
        // Extras are handled before the copies, and the time they take goes into extrasNs.
        if (dest.get() >= 0) {
            auto started = monotonicNs();
            for (const FileEntry* extra : extras) {
                handleExtra(dest.get(), srcPath, dstPath, *extra, subdirs, log);
            }
            stats_.extrasNs += monotonicNs() - started;
        }
        // listOnly counts every planned copy as copied without touching any file; leftovers and
        // the folder finish are skipped too.
        if (options_.listOnly) {
            for (const auto& action : copies) {
                log.add(fileLine(className(action.fileClass), action.source->size, srcPath,
                                 action.source->name, action.source->mtimeNs));
                stats_.files.add(Column::Copied);
                stats_.bytes.add(Column::Copied, action.source->size);
            }
            return;
        }
        auto copyOne = [&](std::size_t index) {
            copyFile(source.get(), dest.get(), srcPath, copies[index], log);
        };
        // Below both thresholds, this worker copies the folder's files one by one.
        if (copyBytes >= kSharedCopyBytes || copies.size() >= kSharedCopyFiles) {
            pool_.parallelFor(copies.size(), copyOne);
        } else {
            for (std::size_t i = 0; i < copies.size(); ++i) {
                copyOne(i);
            }
        }
        // After the copies, so that a /Z partial of an unchanged source was resumed first.
        if (dest.get() >= 0 && !cancelRequested()) {
            // A leftover is reported only when it was actually removed and file lines are on.
            for (const FileEntry* leftover : leftovers) {
                if (removeLeftover(dest.get(), *leftover) && !options_.noFileList) {
                    log.add("\t    removed a temporary file left by an interrupted run: " +
                            printableName(joinPath(dstPath, leftover->name)) + "\n");
                }
            }
            if (finishHere) {
                // Set last, after every write into the folder, so that the mtime sticks.
                if (int error = setFolderAttributes(dest.get(), nullptr, *finishHere)) {
                    log.add(errorText(error, "Setting Directory Attributes", dstPath + "/"));
                    stats_.dirs.add(Column::Failed);
                }
            }
        }
    } catch (const std::exception& error) {
        // Any other exception ends only this folder's job, but it still makes the run fatal.
        report_.write(std::string("ERROR: ") + error.what() + "\n");
        stats_.fatal = true;
    }
}

// Reports one entry that only the destination has and, when purging outside listOnly, deletes it;
// extra folders go through purgeExtraDirectory.
void TreeSync::handleExtra(int destDir, const std::string& sourcePath, const std::string& destPath,
                           const FileEntry& entry, bool subdirectoriesCopied, DirectoryLog& log) {
    if (options_.excludeExtra) {
        return;
    }
    const bool purge = options_.purges() && !options_.listOnly;
    if (entry.kind == EntryKind::Directory) {
        // Extra folders count only when subfolders are walked at this level and the folder is not
        // excluded.
        if (!subdirectoriesCopied ||
            selection_.directoryExcluded(sourcePath, destPath, entry.name)) {
            return;
        }
        stats_.dirs.add(Column::Extras);
        if (!options_.noDirList) {
            log.add("\t*EXTRA Dir  " + padLeft("-1", 10) + "\t" +
                    printableName(joinPath(destPath, entry.name)) + "/\n");
        }
        if (purge) {
            progressActivity(progress::ProgressPhase::Purging, destPath, entry.name);
            purgeExtraDirectory(destDir, sourcePath, destPath, entry.name, &log);
        }
        return;
    }
    // An extra file excluded by name, on either the source or the destination path, is neither
    // reported nor deleted.
    if (selection_.fileNameExcluded(sourcePath, entry.name) ||
        selection_.fileNameExcluded(destPath, entry.name)) {
        return;
    }
    // A zero inode never matches, so without a log nothing is spared here.
    if (entry.inode != 0 && entry.inode == report_.logInode() &&
        destDevice_ == report_.logDevice()) {
        return;  // the report being written into the destination is not an extra
    }
    // Unselected extras are reported only with reportAllExtras and are never deleted.
    const bool selected = selection_.fileNameSelected(destPath, entry.name);
    if (!selected && !options_.reportAllExtras) {
        return;
    }
    stats_.files.add(Column::Extras);
    stats_.bytes.add(Column::Extras, entry.size);
    log.add(fileLine(className(FileClass::Extra), entry.size, destPath, entry.name, entry.mtimeNs));
    if (purge && selected) {
        progressActivity(progress::ProgressPhase::Purging, destPath, entry.name);
    }
    // One already gone (the listing may be from the guard's pass) is no failure.
    if (purge && selected && ::unlinkat(destDir, entry.name.c_str(), 0) != 0 && errno != ENOENT) {
        int error = errno;
        log.add(errorText(error, "Deleting Extra File", joinPath(destPath, entry.name)));
        // An extra that stays is a mirror left incomplete.
        stats_.files.add(Column::Failed);
        stats_.bytes.add(Column::Failed, entry.size);
    }
}

// Removes one temporary left by an earlier run, and returns true only if it was actually removed.
bool TreeSync::removeLeftover(int destDir, const FileEntry& entry) {
    // Named temporaries carry the writer's process id: a live writer other than this run
    // may still be about to lock it.
    int pid = 0;
    // A name carrying a pid that is not this process's and still exists (kill 0 succeeds, or fails
    // with EPERM) is left alone; a name without a readable pid skips this check.
    if (std::sscanf(entry.name.c_str(), ".~trawlex.%d.", &pid) == 1 && pid != ::getpid() &&
        pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM)) {
        return false;
    }
    if (entry.kind == EntryKind::File) {
        // Every writer holds a lock on its temporary for as long as it writes it.
        platform::UniqueFd fd(
            ::openat(destDir, entry.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        // If the open or the nonblocking lock fails, the file stays. The lock is held while
        // unlinking and is released when the descriptor closes.
        if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            return false;
        }
        return ::unlinkat(destDir, entry.name.c_str(), 0) == 0;
    }
    // Symlinks are removed without a lock; any other kind is kept.
    return entry.kind == EntryKind::Symlink && ::unlinkat(destDir, entry.name.c_str(), 0) == 0;
}

// Decides what survives inside an extra folder: excluded folders, the log file, excluded names and
// names not selected are kept.
bool TreeSync::keptInExtraFolder(const std::string& sourceFolder, const std::string& destFolder,
                                 const FileEntry& entry, std::uint64_t device) const {
    if (entry.kind == EntryKind::Directory) {
        return selection_.directoryExcluded(sourceFolder, destFolder, entry.name);
    }
    if (entry.inode != 0 && entry.inode == report_.logInode() && device == report_.logDevice()) {
        return true;
    }
    return selection_.fileNameExcluded(sourceFolder, entry.name) ||
           !selection_.fileNameSelected(destFolder, entry.name);
}

// Removes an extra folder, keeping whatever keptInExtraFolder protects. Errors go to the log when
// one is given, folder errors with a trailing slash.
TreeRemoval TreeSync::purgeExtraDirectory(int destDir, const std::string& sourcePath,
                                          const std::string& destPath, const std::string& name,
                                          DirectoryLog* log, bool dryRun) {
    auto keep = [&](const std::string& folder, const FileEntry& entry, std::uint64_t device) {
        return keptInExtraFolder(joinPath(sourcePath, folder), joinPath(destPath, folder), entry,
                                 device);
    };
    auto onError = [&](int error, const char* operation, const std::string& relative) {
        if (log != nullptr) {
            bool folder = std::string_view(operation) == "Purging Directory";
            log->add(
                errorText(error, operation, joinPath(destPath, relative) + (folder ? "/" : "")));
        }
    };
    auto removal = removeTreeKeeping(destDir, name, keep, onError, dryRun);
    // A dry run counts nothing as failed.
    if (!dryRun) {
        stats_.files.add(Column::Failed, removal.failedFiles);
        stats_.dirs.add(Column::Failed, removal.failedFolders);
    }
    return removal;
}

// Copies one planned file, retrying after errors. The loop ends on success, on cancel, when the
// source has vanished, or once the retries are used up.
void TreeSync::copyFile(int sourceDir, int destDir, const std::string& sourcePath,
                        const CopyAction& action, DirectoryLog& log) {
    const FileEntry& entry = *action.source;
    // Per-file run hours hold each file until the slot opens; a cancel during that wait ends the
    // file silently.
    if (options_.runHours && options_.perFileRunHours && !waitForRunHours(*options_.runHours)) {
        return;
    }
    if (cancelRequested()) {
        return;
    }
    std::string line =
        fileLine(className(action.fileClass), entry.size, sourcePath, entry.name, entry.mtimeNs);
    if (options_.eta && !line.empty()) {
        // The ETA goes before the trailing newline.
        line.insert(line.size() - 1, "\tETA " + estimatedArrival(entry.size));
    }
    log.add(line);
    progressActivity(progress::ProgressPhase::Copying, sourcePath, entry.name);
    const std::string fullPath = joinPath(sourcePath, entry.name);
    // attempt starts at 0, so retries of 2 allow three tries in all.
    for (std::uint64_t attempt = 0;; ++attempt) {
        auto started = monotonicNs();
        try {
            auto bytes = copier_.copy(sourceDir, destDir, entry, action.replaces);
            if (!bytes) {
                return;  // cancelled: the temporary copy is already gone
            }
            stats_.copyNs += monotonicNs() - started;
            stats_.files.add(Column::Copied);
            stats_.bytes.add(Column::Copied, entry.size);
            // A move deletes the source only after a successful copy; if that delete fails it is
            // logged, but the file still counts as copied.
            if ((options_.moveFiles || options_.moveAll) &&
                ::unlinkat(sourceDir, entry.name.c_str(), 0) != 0) {
                int error = errno;
                log.addNow(errorText(error, "Deleting Source File", fullPath));
            }
            return;
        } catch (const CopyError& error) {
            // ENOENT with the source really gone counts as skipped rather than failed, and is not
            // retried.
            if (error.error == ENOENT &&
                ::faccessat(sourceDir, entry.name.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) != 0) {
                // Deleted since the folder was listed: nothing left to copy.
                stats_.files.add(Column::Skipped);
                log.add("\t    source file vanished: " + printableName(fullPath) + "\n");
                return;
            }
            log.addNow(errorText(error.error, error.operation, fullPath));
            // Only the final failure counts the file and its bytes as failed.
            if (attempt >= options_.retries) {
                log.addNow("ERROR: RETRY LIMIT EXCEEDED.\n");
                stats_.files.add(Column::Failed);
                stats_.bytes.add(Column::Failed, entry.size);
                return;
            }
            log.addNow("Waiting " + std::to_string(options_.waitSeconds) +
                       " seconds... Retrying...\n");
            auto waitStarted = monotonicNs();
            // The wait goes into failedNs; a cancel during it ends the file without counting it as
            // failed.
            bool finished = sleepUnlessCancelled(std::chrono::seconds(options_.waitSeconds));
            stats_.failedNs += monotonicNs() - waitStarted;
            if (!finished) {
                return;
            }
        }
    }
}

}  // namespace zantrel::engine
