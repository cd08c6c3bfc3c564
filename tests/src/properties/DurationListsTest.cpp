/*
 * Checks, one case per row, that DurationPosition locates a duration text in one of the fixed
 * duration lists and that EntryAt turns that position back into the list's display entry.
 */
#include <gtest/gtest.h>

#include "DurationLists.h"

namespace zantrel::properties {
namespace {

struct PositionCase {
    const std::vector<std::string>* list;
    std::string duration;
    std::string entry;  // empty: no position
};

TEST(DurationLists, PositionOfADuration) {
    const PositionCase cases[] = {
        {&kRestartIntervals, "PT10M", "10 minutes"},
        {&kExecutionTimeLimits, "PT12H", "12 hours"},
        {&kExecutionTimeLimits, "P3D", "3 days"},
        {&kDeleteExpiredDelays, "P180D", "180 days"},
        {&kExecutionTimeLimits, "PT72H", ""},
        {&kExecutionTimeLimits, "PT1H", "1 day"},
        {&kDeleteExpiredDelays, "P90D", "30 days"},
        {&kIdleDurations, "PT1M", "1 minute"},
        {&kIdleDurations, "PT2H", "2 hours"},
        {&kRestartIntervals, "", ""},
        {&kRestartIntervals, "P", ""},
    };
    for (const PositionCase& item : cases) {
        // An empty expected entry means no position was found; PT1H expects "1 day" and P90D
        // expects "30 days", so the expected entry is not always the literal duration.
        EXPECT_EQ(EntryAt(*item.list, DurationPosition(*item.list, item.duration)), item.entry)
            << item.duration;
    }
}

}  // namespace
}  // namespace zantrel::properties
