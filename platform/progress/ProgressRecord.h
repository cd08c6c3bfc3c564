#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zantrel::progress {

// The environment variable naming the file a running engine keeps its progress in.
inline constexpr const char* kProgressVariable = "ZANTREL_PROGRESS";

// What the engine is doing. Scanning: folders are still being listed, so the totals still
// grow (the engine copies while it scans). Copying / purging: every folder is listed and
// the last thing started was a copy / a deletion. Done: the pass has ended.
enum class ProgressPhase { Scanning, Copying, Purging, Done };

std::string_view phaseName(ProgressPhase phase);

// One row of the run's summary, as counted so far.
struct ProgressCounts {
    std::uint64_t total = 0;  // seen so far
    std::uint64_t copied = 0;
    std::uint64_t skipped = 0;
    std::uint64_t mismatch = 0;
    std::uint64_t failed = 0;
    std::uint64_t extras = 0;  // deleted when the record says `purges`

    // Dealt with one way or another.
    std::uint64_t done() const { return copied + skipped + mismatch + failed; }
    bool operator==(const ProgressCounts&) const = default;
};

// One progress record: a snapshot of the engine's counters. The file holds it as plain
// "key=value" lines (see README.md); the last line is "end=1", so a reader can tell a
// complete record from a cut one.
struct ProgressRecord {
    int version = 1;
    long pid = 0;
    std::int64_t startedSeconds = 0;  // wall clock, when the run began
    std::int64_t updatedMs = 0;       // wall clock, when this record was written
    std::int64_t elapsedMs = 0;       // since the run began
    ProgressPhase phase = ProgressPhase::Scanning;
    std::uint64_t pass = 1;
    ProgressCounts folders;
    ProgressCounts files;  // of the files the run considers
    ProgressCounts bytes;
    bool purges = false;
    std::string current;  // a file being copied or deleted (printable, one line)

    bool operator==(const ProgressRecord&) const = default;
};

// The record as the text of a progress file.
std::string formatProgressRecord(const ProgressRecord& record);

// Parses a progress file's text. An incomplete or malformed text gives nothing and sets
// `error` (when given) to what was wrong; unknown keys are skipped (newer engines).
std::optional<ProgressRecord> parseProgressRecord(std::string_view text,
                                                  std::string* error = nullptr);

// Reads and parses the file at `path`; nothing (and `error` set) when it is missing,
// unreadable or not a complete record.
std::optional<ProgressRecord> readProgressFile(const std::string& path,
                                               std::string* error = nullptr);

// How far a run is, for people.
struct ProgressEstimate {
    double shareDone = 0;  // 0..1 of the work found so far
    std::optional<std::int64_t> secondsLeft;
    bool provisional = true;  // the totals are still growing (scanning)
    double bytesPerSecond = 0;
};

// Share done from bytes and files done (copied, skipped or failed) against the totals seen
// so far, and the time left at the rate so far.
ProgressEstimate estimateProgress(const ProgressRecord& record);

// "1.2 GiB", "512 B".
std::string formatByteCount(std::uint64_t bytes);
// "1:02:03", "4:05"; "" for an unknown time.
std::string formatTimeLeft(std::optional<std::int64_t> seconds);
// "copying, 42%, 3:10 left"; "scanning, 42% (estimate), 3:10 left" while the totals grow.
std::string progressSummary(const ProgressRecord& record);
// The details, one "Label: value" per line (schedctl show and tooltips).
std::vector<std::string> progressDetails(const ProgressRecord& record);

}  // namespace zantrel::progress
