/*
 * Decides whether a local minute of the day lies in the run-hours slot, how many minutes remain
 * until it opens, and blocks until it does. insideRunHours is the one test the other two build on;
 * waitForRunHours turns the local clock into a minute of the day and polls it with cancellable
 * sleeps.
 */
#include "RunHoursWindow.h"

#include <chrono>
#include <ctime>

#include "Cancellation.h"

namespace zantrel::engine {

bool insideRunHours(const RunHours& hours, int minuteOfDay) {
    if (hours.startMinute < hours.endMinute) {
        return minuteOfDay >= hours.startMinute && minuteOfDay < hours.endMinute;
    }
    // The slot runs past midnight: inside means at or after the start, or before the end. With
    // equal start and end, every minute is inside.
    return minuteOfDay >= hours.startMinute || minuteOfDay < hours.endMinute;
}

int minutesUntilRunHours(const RunHours& hours, int minuteOfDay) {
    if (insideRunHours(hours, minuteOfDay)) {
        return 0;
    }
    // Example: a slot from 480 (08:00) seen at 1200 (20:00) gives (480 - 1200 + 1440) % 1440 = 720
    // minutes.
    return (hours.startMinute - minuteOfDay + 1440) % 1440;
}

bool waitForRunHours(const RunHours& hours) {
    for (;;) {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        int minute = local.tm_hour * 60 + local.tm_min;
        if (insideRunHours(hours, minute)) {
            return true;
        }
        // Re-check every half minute: the clock may be changed while we wait.
        if (!sleepUnlessCancelled(std::chrono::seconds(30))) {
            return false;
        }
    }
}

}  // namespace zantrel::engine
