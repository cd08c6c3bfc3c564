/*
 * Runs one Trawlex invocation. runTrawlex parses the arguments, prints the help text or builds a
 * Job, and turns usage errors and escaped exceptions into exit code 16. Job::run writes the report
 * header and runs a single pass. With /MON or /MOT it repeats a cycle instead: start an inotify
 * watch of the source tree, run a pass, then wait for enough changes. runPass waits for the run
 * hours, opens the source (retrying with /TBD while it is missing) and refuses nested folders. It
 * then opens or creates the destination and hands both descriptors to TreeSync over a worker pool.
 * Every return from a pass goes through its finish lambda.
 */
#include "Job.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "Attributes.h"
#include "Cancellation.h"
#include "CommandLine.h"
#include "Directory.h"
#include "HelpText.h"
#include "PlatformError.h"
#include "ProgressReporter.h"
#include "Report.h"
#include "RunHoursWindow.h"
#include "Selection.h"
#include "TreeSync.h"
#include "UniqueFd.h"
#include "UsageError.h"
#include "WorkerPool.h"

namespace zantrel::engine {
namespace {

// Works on the text only: "a/b/c" gives "a/b", "/a" gives "/", and "name" gives ".". A trailing
// slash is not stripped, so "/data/" gives "/data". "/" and "." map to themselves, and callers use
// that to stop climbing.
std::string parentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The resolved path of `path`, or of its nearest existing ancestor when it does not exist.
std::string resolveExisting(std::string path) {
    // Climbs until realpath succeeds. For example, "/mnt/new/sub" with only "/mnt" existing
    // returns the resolved "/mnt", dropping the missing tail. This lets a destination that has not
    // been created yet still be checked against the source.
    for (;;) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr) {
            return resolved;
        }
        std::string parent = parentOf(path);
        if (parent == path) {
            return path;
        }
        path = parent;
    }
}

// True when `path` (resolved) is the directory `dir` or lies anywhere below it.
bool isAtOrBelow(const std::string& path, const struct stat& dir) {
    // Compares device and inode numbers instead of strings, so symbolic links or different
    // spellings of the same folder cannot hide nesting. A component that cannot be stat'ed is
    // skipped and the climb goes on.
    std::string current = resolveExisting(path);
    for (;;) {
        struct stat st {};
        if (::stat(current.c_str(), &st) == 0 && st.st_dev == dir.st_dev &&
            st.st_ino == dir.st_ino) {
            return true;
        }
        // Checked after the comparison, so the root itself is still tested before giving up.
        if (current == "/" || current == ".") {
            return false;
        }
        current = parentOf(current);
    }
}

bool makeDirectories(const std::string& path) {
    // Creates the path like mkdir -p. Mode 0777 is reduced by the umask. EEXIST is taken as
    // success without checking the type; runPass's later open with O_DIRECTORY catches an existing
    // non-folder.
    if (::mkdir(path.c_str(), 0777) == 0) {
        return true;
    }
    if (errno == EEXIST) {
        return true;
    }
    // Only a missing parent (ENOENT) leads to recursion. Any other failure returns at once with
    // errno still set for the caller's error text.
    if (errno != ENOENT) {
        return false;
    }
    std::string parent = parentOf(path);
    if (parent == path || !makeDirectories(parent)) {
        return false;
    }
    // EEXIST is accepted here too, in case another process created the folder between the two
    // calls.
    return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

// Adds an inotify watch to every folder a pass would visit.
void watchTree(int inotifyFd, const Options& options, const Selection& selection,
               const std::string& path, std::uint64_t level) {
    // IN_DONT_FOLLOW stops a symbolic link from being watched as its target. IN_ONLYDIR makes the
    // call fail on anything that is not a folder.
    constexpr std::uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE |
                                      IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DONT_FOLLOW |
                                      IN_ONLYDIR;
    // A folder that cannot be watched, for example when the watch limit is reached, is skipped
    // together with its subtree. Changes there then never start a pass.
    if (::inotify_add_watch(inotifyFd, path.c_str(), kEvents) < 0) {
        return;
    }
    // Uses the same depth rule as a pass: level 1 is the source itself. With /LEV:2, level 1
    // descends and level 2 does not; a /LEV of 0 or none means unlimited.
    bool deeper =
        options.recurse() && (!options.levels || *options.levels == 0 || level < *options.levels);
    if (!deeper) {
        return;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    std::vector<FileEntry> entries;
    bool listed = scanDirectory(fd, entries);
    ::close(fd);
    if (!listed) {
        return;
    }
    // /XD-excluded folders are not watched, matching what a pass copies.
    for (const auto& entry : entries) {
        if (entry.kind == EntryKind::Directory &&
            !selection.directoryExcluded(path, options.destination, entry.name)) {
            watchTree(inotifyFd, options, selection, path + "/" + entry.name, level + 1);
        }
    }
}

// Watches the source tree; -1 when inotify is not available.
int startWatching(const Options& options, const Selection& selection) {
    // Non-blocking, so waitForChanges can drain the queue with read until it fails. A -1 result
    // makes the monitor loop end after its pass.
    int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd >= 0) {
        watchTree(fd, options, selection, options.source, 1);
    }
    return fd;
}

// Waits until the /MON and /MOT conditions call for another pass; false when cancelled.
// Takes over `fd` from startWatching().
bool waitForChanges(const Options& options, int fd) {
    if (fd < 0) {
        return false;
    }
    // At least 1, so /MOT alone or /MON:0 reacts to the first change.
    const std::uint64_t threshold = std::max<std::uint64_t>(1, options.monitorChanges.value_or(1));
    // Zero when only /MON is given. The deadline is then ignored in the loop below.
    const auto interval = std::chrono::minutes(options.monitorMinutes.value_or(0));
    auto deadline = std::chrono::steady_clock::now() + interval;
    std::uint64_t changes = 0;
    // Aligned so that casting the start of each record to inotify_event is valid.
    alignas(inotify_event) char buffer[16384];
    bool again = false;
    while (!cancelRequested()) {
        pollfd item{fd, POLLIN, 0};
        // The 200 ms timeout keeps cancellation and the /MOT deadline checked even when nothing
        // happens.
        if (::poll(&item, 1, 200) > 0) {
            ssize_t length;
            while ((length = ::read(fd, buffer, sizeof buffer)) > 0) {
                for (char* at = buffer; at < buffer + length;) {
                    auto* event = reinterpret_cast<inotify_event*>(at);
                    // An overflowed queue has lost events, so it counts as a full threshold and
                    // forces the next pass. IN_IGNORED, a removed watch, is not counted as a
                    // change.
                    if ((event->mask & IN_Q_OVERFLOW) != 0) {
                        changes += threshold;
                    } else if ((event->mask & IN_IGNORED) == 0) {
                        ++changes;
                    }
                    // Each record is a fixed header followed by `len` bytes of name.
                    at += sizeof(inotify_event) + event->len;
                }
            }
        }
        // With /MOT, changes are judged only at each deadline, and the count is never reset. For
        // example, with /MOT:5 /MON:3, 2 changes by minute 5 and 1 more by minute 10 start a pass
        // at minute 10.
        if (options.monitorMinutes && *options.monitorMinutes > 0) {
            if (std::chrono::steady_clock::now() < deadline) {
                continue;
            }
            if (changes >= threshold) {
                again = true;
                break;
            }
            deadline += interval;
        } else if (changes >= threshold) {
            again = true;
            break;
        }
    }
    ::close(fd);
    return again;
}

}  // namespace

// The clock can be injected and defaults to time(nullptr) in seconds. It feeds the header, the
// summary and Selection's age filters.
Job::Job(const Options& options, std::function<std::int64_t()> nowSeconds)
    : options_(options), now_(std::move(nowSeconds)) {
    if (!now_) {
        now_ = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
    }
}

// Collects one header line for each requested switch that Linux ignores or cannot honour, so a
// silent no-op shows in the report.
std::vector<std::string> Job::notes() const {
    std::vector<std::string> notes;
    if (options_.listOnly) {
        notes.push_back("/L: listing only; nothing is copied, deleted or changed");
    }
    if (options_.copies('U')) {
        notes.push_back("/COPY:U: auditing information has no Linux counterpart and is ignored");
    }
    if (!options_.copies('D')) {
        notes.push_back(
            "/COPY without D: file data is still copied (a copy without it would differ)");
    }
    if (options_.noLongPaths || options_.fatNames) {
        notes.push_back("/256 and /FAT have no meaning on Linux and are ignored");
    }
    if (options_.archiveOnly || options_.resetArchive) {
        notes.push_back(
            "/A and /M: Linux files carry no archive attribute, so no file is selected");
    }
    // Only letters that unmappedAttributes returns are named. A switch whose letters all map to
    // Linux adds no note.
    auto attributes = [&](const char* name, const std::string& letters, const char* effect) {
        auto unmapped = unmappedAttributes(letters);
        if (!unmapped.empty()) {
            notes.push_back(std::string(name) + unmapped + ": no Linux counterpart, " + effect);
        }
    };
    attributes("/IA:", options_.includeAttributes, "never matches");
    attributes("/XA:", options_.excludeAttributes, "never matches");
    attributes("/A+:", options_.setAttributes, "not set");
    attributes("/A-:", options_.clearAttributes, "not cleared");
    // The effective user ID decides, so a setuid binary counts as root.
    if ((options_.backup || options_.restartableBackup) && ::geteuid() != 0) {
        notes.push_back("/B and /ZB: backup rights need root; copying with the user's rights");
    }
    return notes;
}

int Job::run() {
    auto progress = ProgressReporter::fromEnvironment();
    Report report(options_);
    if (!options_.noJobHeader) {
        report.writeHeader(now_(), notes());
    }
    // With neither monitor switch there is exactly one pass, and no inotify descriptor is created.
    if (!options_.monitorChanges && !options_.monitorMinutes) {
        return runPass(report);
    }
    // Used only to decide which folders to watch. Each pass builds its own Selection from a fresh
    // clock reading.
    Selection selection(options_, now_());
    for (;;) {
        // Watching starts before the pass, so changes made while it runs count too.
        int watch = startWatching(options_, selection);
        int code = runPass(report);
        // A fatal pass, such as a missing source or nested folders, ends monitoring instead of
        // waiting.
        if (code & 16) {
            // Closed here because waitForChanges, which would otherwise take the descriptor over,
            // is not reached.
            if (watch >= 0) {
                ::close(watch);
            }
            return code;
        }
        report.write("  Monitor : waiting for changes in the source\n");
        // waitForChanges closes the descriptor. The loop returns the last pass's code when
        // cancelled or when inotify was unavailable.
        if (!waitForChanges(options_, watch)) {
            return code;
        }
    }
}

// RunStats is new for each pass, so in monitor mode the exit code reflects only the latest pass.
int Job::runPass(Report& report) {
    RunStats stats;
    ProgressPass progressPass(stats, options_.purges() && !options_.listOnly);
    const auto started = monotonicNs();
    // Every return below goes through here, so an interrupted run always gets the error line, the
    // fatal bit and the summary.
    auto finish = [&] {
        if (cancelRequested()) {
            report.write("\nERROR: the run was interrupted.\n");
            stats.fatal = true;
        }
        if (!options_.noJobSummary) {
            report.writeSummary(stats, monotonicNs() - started, now_());
        }
        return stats.exitCode();
    };
    auto fatal = [&](int error, const char* operation, const std::string& path) {
        report.write(errorText(error, operation, path));
        stats.fatal = true;
        return finish();
    };
    // With /PF, TreeSync checks the run hours per file instead of waiting here once.
    if (options_.runHours && !options_.perFileRunHours) {
        report.write("  Waiting : for the run hours\n");
        if (!waitForRunHours(*options_.runHours)) {
            return finish();
        }
    }
    int sourceFd = -1;
    // With /TBD and /R:2, attempts 0 and 1 wait and attempt 2 is fatal: three opens and two waits.
    // Errors other than ENOENT and ENOTDIR, such as EACCES, are fatal at once.
    for (std::uint64_t attempt = 0;; ++attempt) {
        sourceFd = ::open(options_.source.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (sourceFd >= 0) {
            break;
        }
        int error = errno;
        bool missing = error == ENOENT || error == ENOTDIR;
        if (!options_.waitForSource || !missing || attempt >= options_.retries) {
            // Never go on without a readable source: a purge would then delete everything.
            return fatal(error, "Accessing Source Directory", options_.source);
        }
        report.write(errorText(error, "Accessing Source Directory", options_.source) + "Waiting " +
                     std::to_string(options_.waitSeconds) +
                     " seconds for the source to appear...\n");
        if (!sleepUnlessCancelled(std::chrono::seconds(options_.waitSeconds))) {
            return finish();
        }
    }
    // Owns the source descriptor from here on, so every later return closes it.
    platform::UniqueFd sourceGuard(sourceFd);

    struct stat sourceStat {};
    ::fstat(sourceFd, &sourceStat);
    // The destination is resolved to its nearest existing ancestor. A not-yet-created destination
    // below the source is therefore refused before mkdir creates it.
    if (isAtOrBelow(options_.destination, sourceStat)) {
        return fatal(EINVAL, "Destination Directory lies inside the source", options_.destination);
    }
    struct stat destStat {};
    // The reverse check needs an existing destination; a missing one cannot contain the source.
    if (::stat(options_.destination.c_str(), &destStat) == 0 &&
        isAtOrBelow(options_.source, destStat)) {
        return fatal(EINVAL, "Source Directory lies inside the destination", options_.source);
    }

    int destFd = ::open(options_.destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Only a missing destination outside /L is created. /L never creates anything.
    const bool destCreated = destFd < 0 && errno == ENOENT && !options_.listOnly;
    if (destCreated) {
        if (!makeDirectories(options_.destination)) {
            return fatal(errno, "Creating Destination Directory", options_.destination);
        }
        destFd = ::open(options_.destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    // Under /L a missing destination is not an error, and TreeSync receives -1 as destFd.
    if (destFd < 0 && !(errno == ENOENT && options_.listOnly)) {
        return fatal(errno, "Accessing Destination Directory", options_.destination);
    }
    platform::UniqueFd destGuard(destFd);

    Selection selection(options_, now_());
    // At least two workers: one can scan while the other waits on the disk.
    WorkerPool pool(std::clamp(std::thread::hardware_concurrency(), 2u, 16u));
    TreeSync sync(options_, selection, report, stats, pool);
    sync.run(sourceFd, destFd, destCreated);
    return finish();
}

// Turns the arguments into an exit code and never throws std::exception out. Usage errors and
// exceptions from the job both give 16, the fatal bit.
int runTrawlex(const std::vector<std::string>& args) {
    Options options;
    try {
        options = parseCommandLine(args);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "Trawlex: ERROR: %s\nRun \"Trawlex --help\" for the switches.\n",
                     error.what());
        // Usage errors go to standard error even when /LOG is given, since no report exists yet.
        return 16;
    }
    if (options.help) {
        std::fputs(helpText().c_str(), stdout);
        // Help is printed before any folder is touched and always exits with 0.
        return 0;
    }
    try {
        Job job(options);
        return job.run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Trawlex: ERROR: %s\n", error.what());
        return 16;
    }
}

}  // namespace zantrel::engine
