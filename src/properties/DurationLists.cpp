/*
 * Holds the fixed lists that a generation-2.0 duration is shown in. It maps a scheduler duration
 * text to a position in one of them by matching one or two of its characters against the entry
 * texts. EntryAt turns a position back into entry text.
 */
#include "DurationLists.h"

namespace zantrel::properties {

const std::vector<std::string> kExecutionTimeLimits = {"1 hour",   "2 hours", "4 hours", "8 hours",
                                                       "12 hours", "1 day",   "3 days"};
const std::vector<std::string> kRestartIntervals = {"1 minute",   "5 minutes",  "10 minutes",
                                                    "15 minutes", "30 minutes", "1 hour"};
const std::vector<std::string> kDeleteExpiredDelays = {"Immediately", "30 days", "90 days",
                                                       "180 days", "365 days"};
// This list is defined after kRestartIntervals in the same file, so that list is already
// initialised when it is copied.
const std::vector<std::string> kIdleWaitTimeouts = kRestartIntervals;
const std::vector<std::string> kIdleDurations = {"0 minutes",  "1 minute",   "5 minutes",
                                                 "10 minutes", "15 minutes", "30 minutes",
                                                 "1 hour",     "2 hours"};

namespace {

// Returns the first entry that contains key, counting from the end of the list when fromLast is
// set.
std::optional<int> findEntry(const std::vector<std::string>& list, std::string_view key,
                             bool fromLast) {
    const int count = static_cast<int>(list.size());
    for (int step = 0; step < count; ++step) {
        const int index = fromLast ? count - 1 - step : step;
        if (list[static_cast<std::size_t>(index)].find(key) != std::string::npos) {
            return index;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> DurationPosition(const std::vector<std::string>& list,
                                    std::string_view duration) {
    if (duration.empty()) {
        return std::nullopt;
    }
    // A three-character text such as P3D keys on its digit and is searched from the end. In
    // kExecutionTimeLimits, "3" first matches "3 days" at position 6.
    if (duration.size() == 3) {
        return findEntry(list, duration.substr(1, 1), true);
    }
    if (duration.size() < 3) {
        return std::nullopt;
    }
    // Longer texts key on the characters from position 2. PT12H gives "12" and, ending in H, is
    // searched from the end, reaching "12 hours" at position 4. PT10M gives "10", searched from
    // the start, and matches "10 minutes" at position 2 in kRestartIntervals.
    std::string key(1, duration[2]);
    if (duration.size() > 4) {
        key += duration[3];
    }
    return findEntry(list, key, duration.back() == 'H');
}

std::string EntryAt(const std::vector<std::string>& list, std::optional<int> position) {
    // Returns empty for a missing, negative or past-the-end position.
    if (!position || *position < 0 || *position >= static_cast<int>(list.size())) {
        return {};
    }
    return list[static_cast<std::size_t>(*position)];
}

}  // namespace zantrel::properties
