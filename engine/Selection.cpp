/*
 * Turns the options into the run's filters: name patterns through NameFilter, attribute letters,
 * size bounds, age cutoffs and the per-class copy switches. The age cutoffs are worked out once in
 * the constructor from nowSeconds and kept in nanoseconds. Every entry of a run is therefore
 * judged against the same moment, and filteredOut compares them directly with the entries'
 * nanosecond times.
 */
#include "Selection.h"

#include <ctime>

#include "Attributes.h"

namespace zantrel::engine {
namespace {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;

// An absent limit gives no cutoff, so filteredOut skips that test entirely.
std::optional<std::int64_t> cutoff(const std::optional<AgeLimit>& limit, std::int64_t now) {
    if (!limit) {
        return std::nullopt;
    }
    return ageCutoffNs(*limit, now);
}

bool hasAnyAttribute(const FileEntry& entry, const std::string& letters) {
    for (char letter : letters) {
        if (hasAttribute(entry, letter)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::int64_t ageCutoffNs(const AgeLimit& limit, std::int64_t nowSeconds) {
    if (!limit.isDate()) {
        // A day count: 7 days at nowSeconds 1,000,000 gives (1,000,000 - 604,800) * 1e9 =
        // 395,200,000,000,000 ns.
        return (nowSeconds - static_cast<std::int64_t>(limit.value) * 86400) * kNsPerSecond;
    }
    // A date is packed as yyyymmdd digits: value / 10000 is the year, the middle two digits the
    // month and the last two the day. The zeroed hour, minute and second fields make the cutoff
    // local midnight.
    std::tm date{};
    date.tm_year = static_cast<int>(limit.value / 10000) - 1900;
    date.tm_mon = static_cast<int>(limit.value / 100 % 100) - 1;
    date.tm_mday = static_cast<int>(limit.value % 100);
    // -1 lets mktime work out whether daylight saving applies on that date.
    date.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&date)) * kNsPerSecond;
}

// The max switches give the oldest allowed time and the min switches the newest, because a larger
// day count means an earlier cutoff.
Selection::Selection(const Options& options, std::int64_t nowSeconds)
    : options_(options),
      include_(options.fileSpecs),
      excludeFiles_(options.excludeFiles),
      excludeDirs_(options.excludeDirs),
      oldestModified_(cutoff(options.maxAge, nowSeconds)),
      newestModified_(cutoff(options.minAge, nowSeconds)),
      oldestAccessed_(cutoff(options.maxLastAccess, nowSeconds)),
      newestAccessed_(cutoff(options.minLastAccess, nowSeconds)) {}

bool Selection::fileNameSelected(std::string_view directory, std::string_view name) const {
    // An empty include list selects every name; the exclusion test still applies after it.
    if (!include_.empty() && !include_.matches(directory, name)) {
        return false;
    }
    return !fileNameExcluded(directory, name);
}

bool Selection::fileNameExcluded(std::string_view directory, std::string_view name) const {
    return excludeFiles_.matches(directory, name);
}

bool Selection::directoryExcluded(std::string_view sourceDir, std::string_view destDir,
                                  std::string_view name) const {
    // A match on either the source or the destination path is enough to exclude the folder.
    return excludeDirs_.matches(sourceDir, name) || excludeDirs_.matches(destDir, name);
}

// The checks run in a fixed order and the first hit names the reason, so a file both too large and
// too old reports "large".
std::optional<std::string_view> Selection::filteredOut(const FileEntry& entry) const {
    if (options_.archiveOnly || options_.resetArchive) {
        return "attrib";  // no file carries the archive attribute on Linux
    }
    if (!options_.includeAttributes.empty() &&
        !hasAnyAttribute(entry, options_.includeAttributes)) {
        return "attrib";
    }
    if (hasAnyAttribute(entry, options_.excludeAttributes)) {
        return "attrib";
    }
    if (options_.maxSize && entry.size > *options_.maxSize) {
        return "large";
    }
    if (options_.minSize && entry.size < *options_.minSize) {
        return "small";
    }
    // Example: with maxAge at 7 days, a file modified 8 days ago has an mtime before the cutoff
    // and is "too old"; either the modified or the accessed time can trip it.
    if ((oldestModified_ && entry.mtimeNs < *oldestModified_) ||
        (oldestAccessed_ && entry.atimeNs < *oldestAccessed_)) {
        return "too old";
    }
    // The minimum ages work the other way: a time after the cutoff is too recent to copy.
    if ((newestModified_ && entry.mtimeNs > *newestModified_) ||
        (newestAccessed_ && entry.atimeNs > *newestAccessed_)) {
        return "too new";
    }
    return std::nullopt;
}

// Lonely, Newer, Older and Changed files are copied unless excluded; Same and Tweaked only when
// asked for; Extra and Mismatch never.
bool Selection::copiesClass(FileClass fileClass) const {
    switch (fileClass) {
        case FileClass::Lonely:
            return !options_.excludeLonely;
        case FileClass::Newer:
            return !options_.excludeNewer;
        case FileClass::Older:
            return !options_.excludeOlder;
        case FileClass::Changed:
            return !options_.excludeChanged;
        case FileClass::Same:
            return options_.includeSame;
        case FileClass::Tweaked:
            return options_.includeTweaked;
        case FileClass::Extra:
        case FileClass::Mismatch:
            return false;
    }
    // Reached only for a value outside the listed enumerators.
    return false;
}

}  // namespace zantrel::engine
