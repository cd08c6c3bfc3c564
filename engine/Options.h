#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zantrel::engine {

// A /MAXAGE-style limit: a day count (value <= 1899) or a date written YYYYMMDD.
struct AgeLimit {
    std::uint64_t value = 0;
    bool isDate() const { return value > 1899; }
    bool operator==(const AgeLimit&) const = default;
};

// A /RH:hhmm-hhmm slot in minutes after local midnight; may wrap past midnight.
struct RunHours {
    int startMinute = 0;
    int endMinute = 0;
    bool operator==(const RunHours&) const = default;
};

// Everything one command line asks of the engine, already validated.
struct Options {
    std::string source;
    std::string destination;

    // Selection by name.
    std::vector<std::string> fileSpecs;  // positional specs and /IF entries
    std::vector<std::string> excludeFiles;
    std::vector<std::string> excludeDirs;

    // File classes.
    bool includeSame = false;
    bool includeTweaked = false;
    bool excludeChanged = false;
    bool excludeNewer = false;
    bool excludeOlder = false;
    bool excludeExtra = false;
    bool excludeLonely = false;

    // Attributes (letters as given, validated).
    bool archiveOnly = false;
    bool resetArchive = false;
    std::string includeAttributes;
    std::string excludeAttributes;
    std::string setAttributes;
    std::string clearAttributes;

    // Sizes and ages.
    std::optional<std::uint64_t> maxSize;
    std::optional<std::uint64_t> minSize;
    std::optional<AgeLimit> maxAge;
    std::optional<AgeLimit> minAge;
    std::optional<AgeLimit> maxLastAccess;
    std::optional<AgeLimit> minLastAccess;
    bool excludeDirLinks = false;

    // Tree shape.
    bool subdirectories = false;       // /S
    bool emptySubdirectories = false;  // /E
    bool purge = false;
    bool mirror = false;
    std::optional<std::uint64_t> levels;
    // The purge guard: at most this many files deleted (default: not more than half of the
    // destination's files once 1000 or more would go); /PURGEALL lifts every limit.
    std::optional<std::uint64_t> maxDeletes;
    bool purgeAll = false;

    // Copy mode and content.
    bool restartable = false;
    bool backup = false;
    bool restartableBackup = false;
    std::string copyFlags = "DAT";
    bool moveFiles = false;
    bool moveAll = false;
    bool noLongPaths = false;
    bool fatNames = false;
    bool fatTimes = false;

    // Repetition and pacing.
    std::optional<std::uint64_t> monitorChanges;
    std::optional<std::uint64_t> monitorMinutes;
    std::optional<RunHours> runHours;
    bool perFileRunHours = false;
    std::optional<std::uint64_t> interPacketGapMs;
    std::uint64_t retries = 1000000;
    std::uint64_t waitSeconds = 30;
    bool waitForSource = false;  // /TBD

    // Report.
    std::string logPath;
    bool logAppend = false;
    bool tee = false;
    bool reportAllExtras = false;
    bool verbose = false;
    bool timestamps = false;
    bool fullPaths = false;
    bool noSizes = false;
    bool noClasses = false;
    bool noFileList = false;
    bool noDirList = false;
    bool noProgress = false;
    bool eta = false;
    bool noJobHeader = false;
    bool noJobSummary = false;

    bool listOnly = false;
    bool help = false;

    // The switches as given, normalised to upper case, for the job header.
    std::vector<std::string> switchesGiven;

    // Not a switch: how much of its listings the purge guard may keep for the copy pass.
    std::size_t guardListingBytes = 64u << 20;

    bool operator==(const Options&) const = default;

    bool recurse() const { return subdirectories || emptySubdirectories || mirror; }
    bool keepsEmptyDirectories() const { return emptySubdirectories || mirror; }
    bool purges() const { return purge || mirror; }
    bool copies(char flag) const { return copyFlags.find(flag) != std::string::npos; }
};

}  // namespace zantrel::engine
