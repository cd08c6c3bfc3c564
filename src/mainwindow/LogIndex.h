#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "LogText.h"

namespace zantrel::mainwindow {

// Line numbers of a log text, built on a worker thread. It keeps the start of every 64th
// line only, so memory stays small for logs of gigabytes; the lines between are found
// again with memchr, which costs little. Readers may ask while the worker is running: every
// answer covers the lines indexed so far.
class LogIndex {
  public:
    // Starts indexing `text`; `progress` is called on the worker thread after each part and
    // once more when the index is complete.
    LogIndex(std::shared_ptr<const LogText> text, std::function<void()> progress = {});
    // Stops the worker and waits for it.
    ~LogIndex();
    LogIndex(const LogIndex&) = delete;
    LogIndex& operator=(const LogIndex&) = delete;

    // Waits until the whole text is indexed (for tests and tools).
    void wait();
    bool complete() const { return complete_.load(std::memory_order_acquire); }
    // Lines known so far; all lines once complete().
    std::uint64_t lineCount() const;
    // Byte length of the longest line known so far.
    std::uint64_t longestLine() const;
    // Start of line `line` (0 is the header); `line` must be below lineCount().
    std::uint64_t lineStart(std::uint64_t line) const;
    // Number of the line holding `offset`, or LogText::npos when that part is not indexed yet.
    std::uint64_t lineOf(std::uint64_t offset) const;

  private:
    static constexpr std::uint64_t kStride = 64;
    void run();

    std::shared_ptr<const LogText> text_;
    std::function<void()> progress_;
    mutable std::mutex mutex_;
    std::vector<std::uint64_t> checkpoints_;  // start of line i * kStride
    std::uint64_t lineCount_ = 0;
    std::uint64_t indexedEnd_ = 0;  // every line starting below this is counted
    std::uint64_t longestLine_ = 0;
    std::atomic<bool> complete_{false};
    std::atomic<bool> stop_{false};
    std::thread worker_;
};

}  // namespace zantrel::mainwindow
