#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Options.h"
#include "RunStats.h"

namespace zantrel::engine {

// The run's report: the log file (/LOG:, /LOG+:), standard output (no log, or /TEE), or both.
// Whole lines or blocks are written under one lock, so workers never interleave mid-line.
class Report {
  public:
    // Opens the log; throws PlatformError naming the log path when it cannot.
    explicit Report(const Options& options);
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    void write(std::string_view text);

    void writeHeader(std::int64_t startSeconds, const std::vector<std::string>& notes);
    void writeSummary(const RunStats& stats, std::int64_t elapsedNs, std::int64_t endSeconds);

    // Device and inode of the log file (0, 0 without one), so a purge can spare it.
    std::uint64_t logDevice() const { return logDevice_; }
    std::uint64_t logInode() const { return logInode_; }

    // True when progress percentages are shown (standard output is a terminal, no /NP).
    bool showsProgress() const { return progress_; }
    void writeProgress(int percent);

  private:
    const Options& options_;
    std::mutex mutex_;
    int logFd_ = -1;
    bool toStdout_ = false;
    bool progress_ = false;
    std::uint64_t logDevice_ = 0;
    std::uint64_t logInode_ = 0;
};

// `text` padded with blanks on the left / right to `width`.
std::string padLeft(const std::string& text, std::size_t width);
std::string padRight(std::string_view text, std::size_t width);
// Nanoseconds on the monotonic clock (for the Times row).
std::int64_t monotonicNs();
// "<timestamp> ERROR <n> (<system text>) <operation> <path>" and a line break.
std::string errorText(int error, const std::string& operation, const std::string& path);
// Byte count the way the summary shows it: exact below 1 KiB, else "12.3 m".
std::string formatBytes(std::uint64_t bytes);
// Elapsed time as h:mm:ss.
std::string formatDuration(std::int64_t ns);
// Local time as "2026/12/13 00:07:11".
std::string formatTimestamp(std::int64_t seconds);
// A name made safe for a one-line report entry: control bytes become \xNN.
std::string printableName(std::string_view name);

}  // namespace zantrel::engine
