#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zantrel::properties {

// The fixed lists a generation-2.0 duration is shown and kept in.
extern const std::vector<std::string> kExecutionTimeLimits;
extern const std::vector<std::string> kRestartIntervals;
extern const std::vector<std::string> kDeleteExpiredDelays;
extern const std::vector<std::string> kIdleWaitTimeouts;
extern const std::vector<std::string> kIdleDurations;

// The position of a scheduler duration text in `list` (GetTimeIndex); none for an empty
// duration or one no entry matches.
std::optional<int> DurationPosition(const std::vector<std::string>& list,
                                    std::string_view duration);

// The entry text at `position` of `list`, empty when there is none.
std::string EntryAt(const std::vector<std::string>& list, std::optional<int> position);

}  // namespace zantrel::properties
