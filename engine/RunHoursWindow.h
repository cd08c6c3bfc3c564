#pragma once

#include "Options.h"

namespace zantrel::engine {

// True when `minuteOfDay` (0..1439, local time) lies in the slot; the end is exclusive and
// a slot whose end is before its start runs past midnight.
bool insideRunHours(const RunHours& hours, int minuteOfDay);

// Minutes from `minuteOfDay` until the slot opens (0 when inside).
int minutesUntilRunHours(const RunHours& hours, int minuteOfDay);

// Waits, in cancellable steps, until the local time is inside the slot.
// Returns false when cancelled.
bool waitForRunHours(const RunHours& hours);

}  // namespace zantrel::engine
