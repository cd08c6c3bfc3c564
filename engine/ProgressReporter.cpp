/*
 * Maintains a progress file that a background thread rewrites every interval, and that is also
 * written at construction, at each pass end and at destruction. Run code reaches the single
 * registered reporter through the static active_ pointer; ProgressPass brackets a pass with
 * beginPass and endPass, and the walk hooks bump atomic folder counters and offer the current file
 * name. snapshot() combines these with the live RunStats counters, or with the counts saved when
 * the pass ended, into one record that write() formats and replaces atomically.
 */
#include "ProgressReporter.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "AtomicFile.h"
#include "Report.h"
#include "RunStats.h"

namespace zantrel::engine {
namespace {

progress::ProgressCounts countsOf(const Counters& counters) {
    progress::ProgressCounts counts;
    counts.total = counters.get(Column::Total);
    counts.copied = counters.get(Column::Copied);
    counts.skipped = counters.get(Column::Skipped);
    counts.mismatch = counters.get(Column::Mismatch);
    counts.failed = counters.get(Column::Failed);
    counts.extras = counters.get(Column::Extras);
    return counts;
}

std::int64_t wallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::atomic<ProgressReporter*> ProgressReporter::active_{nullptr};

std::unique_ptr<ProgressReporter> ProgressReporter::fromEnvironment() {
    const char* path = std::getenv(progress::kProgressVariable);
    if (path == nullptr || *path == '\0') {
        return nullptr;
    }
    return std::make_unique<ProgressReporter>(path);
}

ProgressReporter::ProgressReporter(std::string path, std::chrono::milliseconds interval)
    : path_(std::move(path)),
      interval_(interval),
      started_(std::chrono::steady_clock::now()),
      startedSeconds_(wallMs() / 1000) {
    // Registered before the first write and the thread start, so hooks called by the run see this
    // reporter at once.
    active_.store(this);
    write();  // a run is visible from its first moment
    thread_ = std::thread([this] { loop(); });
}

ProgressReporter::~ProgressReporter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Joined before the final write and before deregistering, so no periodic write can follow the
    // file's last record.
    thread_.join();
    write();
    active_.store(nullptr);
}

void ProgressReporter::beginPass(const RunStats& stats, bool purges) {
    std::lock_guard lock(mutex_);
    stats_ = &stats;
    purges_ = purges;
    passDone_ = false;
    // pass_ counts passes from 1; the folder counters restart so a new pass reads as scanning
    // until its queued folders are listed.
    ++pass_;
    current_.clear();
    wantCurrent_.store(true);
    foldersQueued_.store(0);
    foldersListed_.store(0);
}

void ProgressReporter::endPass() {
    {
        std::lock_guard lock(mutex_);
        passDone_ = true;
        if (stats_ != nullptr) {
            // The counts are copied while stats_ is still valid, since the caller's RunStats may
            // be gone once endPass returns.
            endedFolders_ = countsOf(stats_->dirs);
            endedFiles_ = countsOf(stats_->files);
            endedBytes_ = countsOf(stats_->bytes);
        }
        stats_ = nullptr;
    }
    write();
}

void ProgressReporter::activity(progress::ProgressPhase phase, const std::string& folder,
                                const std::string& name) {
    if (lastActivity_.load(std::memory_order_relaxed) != phase) {
        lastActivity_.store(phase, std::memory_order_relaxed);
    }
    // The relaxed load skips the exchange on the common path; only the one caller that flips the
    // flag to false builds the name, so between two records at most one file name is formatted.
    if (!wantCurrent_.load(std::memory_order_relaxed) ||
        !wantCurrent_.exchange(false, std::memory_order_relaxed)) {
        return;
    }
    std::string path = printableName(folder + "/" + name);
    std::lock_guard lock(mutex_);
    current_ = std::move(path);
}

progress::ProgressRecord ProgressReporter::snapshot() {
    progress::ProgressRecord record;
    record.pid = ::getpid();
    record.startedSeconds = startedSeconds_;
    record.updatedMs = wallMs();
    record.elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - started_)
                           .count();
    // Listed first: a folder queued in between then reads as still pending, never the reverse.
    const auto listed = foldersListed_.load(std::memory_order_acquire);
    const auto queued = foldersQueued_.load(std::memory_order_acquire);
    std::lock_guard lock(mutex_);
    // Before the first beginPass pass_ is 0, which is reported as pass 1.
    record.pass = std::max<std::uint64_t>(pass_, 1);
    record.purges = purges_;
    record.current = current_;
    wantCurrent_.store(true, std::memory_order_relaxed);
    if (passDone_) {
        record.phase = progress::ProgressPhase::Done;
    } else if (queued == 0 || listed < queued) {
        record.phase = progress::ProgressPhase::Scanning;
    } else {
        record.phase = lastActivity_.load(std::memory_order_relaxed);
    }
    if (stats_ != nullptr) {
        record.folders = countsOf(stats_->dirs);
        record.files = countsOf(stats_->files);
        record.bytes = countsOf(stats_->bytes);
    } else {
        record.folders = endedFolders_;
        record.files = endedFiles_;
        record.bytes = endedBytes_;
    }
    return record;
}

void ProgressReporter::write() {
    std::lock_guard writing(writeMutex_);
    const auto text = progress::formatProgressRecord(snapshot());
    // A failed write is reported on standard error at most once for this reporter; later failures
    // are silent.
    try {
        platform::writeFileAtomically(path_, text, 0600, platform::Durability::Replaced);
    } catch (const std::exception& error) {
        // Progress is for watching only: the copy goes on, and says so once.
        std::lock_guard lock(mutex_);
        if (!errorShown_) {
            errorShown_ = true;
            std::fprintf(stderr, "Trawlex: the progress file is not kept up to date: %s\n",
                         error.what());
        }
    }
}

void ProgressReporter::loop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, interval_, [this] { return stopping_; });
        if (stopping_) {
            break;
        }
        // mutex_ is released while writing because snapshot() takes it itself.
        lock.unlock();
        write();
        lock.lock();
    }
}

ProgressPass::ProgressPass(const RunStats& stats, bool purges) {
    if (auto* reporter = ProgressReporter::active()) {
        reporter->beginPass(stats, purges);
    }
}

ProgressPass::~ProgressPass() {
    if (auto* reporter = ProgressReporter::active()) {
        reporter->endPass();
    }
}

}  // namespace zantrel::engine
