#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "FileEntry.h"

namespace zantrel::engine {

// The folder listings the purge guard read and looked up, handed on to the copy pass so
// that no folder is read twice in one run. Holds at most `budgetBytes`; folders beyond it
// are read again.
class ListingCache {
  public:
    explicit ListingCache(std::size_t budgetBytes) : budget_(budgetBytes) {}

    // Keeps both sides' listings of the folder `relative` while the budget allows; once
    // one is refused the cache is full.
    void put(const std::string& relative, std::vector<FileEntry>&& sources,
             std::vector<FileEntry>&& dests);
    // True once a listing did not fit: later folders need not be looked up for it.
    bool full() const { return full_.load(std::memory_order_relaxed); }
    // Moves out and forgets the listings of `relative`; false when none are kept.
    bool take(const std::string& relative, std::vector<FileEntry>& sources,
              std::vector<FileEntry>& dests);
    void clear();

  private:
    using Listings = std::pair<std::vector<FileEntry>, std::vector<FileEntry>>;
    std::mutex mutex_;
    std::unordered_map<std::string, Listings> listings_;
    std::size_t bytes_ = 0;
    const std::size_t budget_;
    std::atomic<bool> full_{false};
};

}  // namespace zantrel::engine
