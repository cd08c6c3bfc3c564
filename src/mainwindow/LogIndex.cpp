/*
 * Counts the lines of a LogText on a worker thread that the constructor starts, and records the
 * start offset of every kStride-th line as a checkpoint. run() walks the text in 16 MB parts;
 * after each part it publishes, under mutex_, the line count, the indexed end, the longest line
 * and the part's new checkpoints, then calls progress_. Readers lock the same mutex only to read a
 * checkpoint and then step forward line by line with nextLineStart outside the lock. The
 * destructor sets stop_ and joins, so the worker never outlives the object.
 */
#include "LogIndex.h"

#include <algorithm>
#include <cstring>

namespace zantrel::mainwindow {

LogIndex::LogIndex(std::shared_ptr<const LogText> text, std::function<void()> progress)
    : text_(std::move(text)), progress_(std::move(progress)) {
    // Started in the body, once every member is initialised, because run() uses them all.
    worker_ = std::thread([this] { run(); });
}

LogIndex::~LogIndex() {
    // stop_ is checked only between parts, so the destructor waits at most for the part in
    // progress.
    stop_ = true;
    wait();
}

void LogIndex::wait() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

void LogIndex::run() {
    // Parts of 16 MB: small enough to show progress, large enough to keep the lock rare.
    constexpr std::uint64_t kPart = std::uint64_t{16} << 20;
    const LogText& text = *text_;
    const std::uint64_t size = text.size();
    std::vector<std::uint64_t> found;
    std::uint64_t line = 0;
    std::uint64_t start = 0;  // start of line `line`
    std::uint64_t longest = 0;
    {
        std::lock_guard lock(mutex_);
        // Checkpoint 0 is offset 0, so lineStart and lineOf have an entry to begin from before the
        // first part is published.
        checkpoints_.push_back(0);
    }
    while (start != LogText::npos && !stop_) {
        const std::uint64_t partStart = start;
        const std::uint64_t partEnd = std::min(size, start + kPart);
        found.clear();
        // Walk the lines that start inside this part.
        std::uint64_t count = 0;
        // A line that starts before partEnd is walked to its end even if it runs past partEnd, so
        // every part begins at a line start.
        while (start != LogText::npos && start < partEnd) {
            const std::uint64_t next = text.nextLineStart(start);
            longest = std::max(longest, (next == LogText::npos ? size : next) - start);
            ++count;
            if ((line + count) % kStride == 0 && next != LogText::npos) {
                found.push_back(next);
            }
            start = next;
        }
        text.release(partStart, start == LogText::npos ? size : start);
        // The part's results were gathered locally, so the lock is taken once per part just to
        // publish them; progress_ below is called with this lock still held.
        std::lock_guard lock(mutex_);
        line += count;
        lineCount_ = line;
        indexedEnd_ = start == LogText::npos ? size : start;
        longestLine_ = longest;
        checkpoints_.insert(checkpoints_.end(), found.begin(), found.end());
        if (start == LogText::npos) {
            complete_.store(true, std::memory_order_release);
        }
        if (progress_) {
            progress_();
        }
    }
}

std::uint64_t LogIndex::lineCount() const {
    std::lock_guard lock(mutex_);
    return lineCount_;
}

std::uint64_t LogIndex::longestLine() const {
    std::lock_guard lock(mutex_);
    return longestLine_;
}

std::uint64_t LogIndex::lineStart(std::uint64_t line) const {
    std::uint64_t start;
    {
        std::lock_guard lock(mutex_);
        start = checkpoints_[line / kStride];
    }
    for (std::uint64_t i = 0; i < line % kStride; ++i) {
        start = text_->nextLineStart(start);
    }
    return start;
}

std::uint64_t LogIndex::lineOf(std::uint64_t offset) const {
    std::uint64_t line;
    std::uint64_t start;
    {
        std::lock_guard lock(mutex_);
        // Past the indexed end the answer is npos until indexing completes; after that every
        // offset gets an answer.
        if (offset >= indexedEnd_ && !complete()) {
            return LogText::npos;
        }
        // upper_bound finds the first checkpoint above offset, and the one before it is the last
        // at or below; checkpoints_[0] is 0, so index never goes below zero. With checkpoints {0,
        // 5000}, offset 4999 gives index 0.
        const auto after = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), offset);
        const auto index = static_cast<std::uint64_t>(after - checkpoints_.begin()) - 1;
        line = index * kStride;
        start = checkpoints_[index];
    }
    for (;;) {
        const std::uint64_t next = text_->nextLineStart(start);
        // next > offset, not >=, so an offset exactly at a line start belongs to that new line.
        if (next == LogText::npos || next > offset) {
            return line;
        }
        start = next;
        ++line;
    }
}

}  // namespace zantrel::mainwindow
