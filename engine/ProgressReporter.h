#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ProgressRecord.h"

namespace zantrel::engine {

struct RunStats;

// Keeps the progress file named by ZANTREL_PROGRESS: a thread rewrites it atomically a few
// times a second from the counters the run keeps anyway, so the copy itself only pays for
// the few hooks below. One reporter is active per process; without one the hooks cost a
// single relaxed load.
class ProgressReporter {
  public:
    // A reporter for the file the environment names, or nothing when it names none.
    static std::unique_ptr<ProgressReporter> fromEnvironment();

    explicit ProgressReporter(std::string path,
                              std::chrono::milliseconds interval = std::chrono::milliseconds(250));
    // Stops the thread; the last record stays in the file (whoever named it removes it).
    ~ProgressReporter();
    ProgressReporter(const ProgressReporter&) = delete;
    ProgressReporter& operator=(const ProgressReporter&) = delete;

    // A pass starts counting into `stats` (it must outlive endPass()).
    void beginPass(const RunStats& stats, bool purges);
    // The pass is over: writes its final record (phase done) at once.
    void endPass();

    // Hooks for the tree walk, through the active reporter.
    void folderQueued() { foldersQueued_.fetch_add(1, std::memory_order_relaxed); }
    void folderListed() { foldersListed_.fetch_add(1, std::memory_order_release); }
    void activity(progress::ProgressPhase phase, const std::string& folder,
                  const std::string& name);

    // The active reporter of this process, or null.
    static ProgressReporter* active() { return active_.load(std::memory_order_relaxed); }

  private:
    void loop();
    void write();
    progress::ProgressRecord snapshot();

    static std::atomic<ProgressReporter*> active_;

    const std::string path_;
    const std::chrono::milliseconds interval_;
    const std::chrono::steady_clock::time_point started_;
    const std::int64_t startedSeconds_;
    std::atomic<std::uint64_t> foldersQueued_{0};
    std::atomic<std::uint64_t> foldersListed_{0};
    std::mutex mutex_;  // guards everything below
    std::condition_variable wake_;
    const RunStats* stats_ = nullptr;
    // The counts of the last pass once it has ended (its stats are gone by then).
    progress::ProgressCounts endedFolders_, endedFiles_, endedBytes_;
    bool purges_ = false;
    bool passDone_ = false;
    std::uint64_t pass_ = 0;
    std::atomic<progress::ProgressPhase> lastActivity_{progress::ProgressPhase::Copying};
    // Set by each record written: the next file started becomes `current_`, so the walk
    // builds a name a few times a second, not once per file.
    std::atomic<bool> wantCurrent_{true};
    std::string current_;
    bool stopping_ = false;
    bool errorShown_ = false;
    std::mutex writeMutex_;  // one writer of the file at a time
    std::thread thread_;
};

// Marks a pass for the active reporter, if any, for as long as it lives.
class ProgressPass {
  public:
    ProgressPass(const RunStats& stats, bool purges);
    ~ProgressPass();
    ProgressPass(const ProgressPass&) = delete;
    ProgressPass& operator=(const ProgressPass&) = delete;
};

// A folder waiting to be listed; the totals are incomplete until none is left.
inline void progressFolderQueued() {
    if (auto* reporter = ProgressReporter::active()) {
        reporter->folderQueued();
    }
}

// Held while a queued folder is being listed: listed() once its entries are counted, or at
// the latest when it goes out of scope (a folder that could not be read).
class ProgressFolderListing {
  public:
    ProgressFolderListing() = default;
    ~ProgressFolderListing() { listed(); }
    ProgressFolderListing(const ProgressFolderListing&) = delete;
    ProgressFolderListing& operator=(const ProgressFolderListing&) = delete;
    void listed() {
        if (auto* reporter = ProgressReporter::active(); reporter != nullptr && !done_) {
            reporter->folderListed();
        }
        done_ = true;
    }

  private:
    bool done_ = false;
};

// The file being copied or deleted now.
inline void progressActivity(progress::ProgressPhase phase, const std::string& folder,
                             const std::string& name) {
    if (auto* reporter = ProgressReporter::active()) {
        reporter->activity(phase, folder, name);
    }
}

}  // namespace zantrel::engine
