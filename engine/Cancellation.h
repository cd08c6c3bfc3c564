#pragma once

#include <chrono>

namespace zantrel::engine {

// Set from the SIGTERM/SIGINT handler; workers stop at the next safe point.
void requestCancel() noexcept;
bool cancelRequested() noexcept;
// Clears the flag (tests run several jobs in one process).
void resetCancel() noexcept;

// Sleeps up to `duration`; returns false when cancelled meanwhile.
bool sleepUnlessCancelled(std::chrono::milliseconds duration);

}  // namespace zantrel::engine
