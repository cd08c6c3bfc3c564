/*
 * Keeps one process-wide cancel flag that the signal handler raises and workers poll, plus a sleep
 * that polls the same flag so a cancel ends the wait early.
 */
#include "Cancellation.h"

#include <atomic>
#include <thread>

namespace zantrel::engine {
namespace {

// Lock-free so the signal handler may set it.
std::atomic<bool> cancelled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace

void requestCancel() noexcept {
    cancelled.store(true);
}
bool cancelRequested() noexcept {
    return cancelled.load(std::memory_order_relaxed);
}
void resetCancel() noexcept {
    cancelled.store(false);
}

bool sleepUnlessCancelled(std::chrono::milliseconds duration) {
    using namespace std::chrono;
    auto end = steady_clock::now() + duration;
    while (!cancelRequested()) {
        auto left = end - steady_clock::now();
        if (left <= steady_clock::duration::zero()) {
            return true;
        }
        // Sleeps in slices of at most 50 ms, so a cancel is noticed within about that long.
        std::this_thread::sleep_for(std::min<steady_clock::duration>(left, milliseconds(50)));
    }
    return false;
}

}  // namespace zantrel::engine
