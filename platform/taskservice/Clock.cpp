/*
 * Supplies the current time, truncated down to whole seconds.
 */
#include "Clock.h"

namespace zantrel::taskservice {

TimePoint SystemClock::now() const {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

}  // namespace zantrel::taskservice
