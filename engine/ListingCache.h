#pragma once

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

    // Keeps both sides' listings of the folder `relative` while the budget allows.
    void put(const std::string& relative, const std::vector<FileEntry>& sources,
             const std::vector<FileEntry>& dests);
    // Hands out and forgets the listings of `relative`; false when none are kept.
    bool take(const std::string& relative, std::vector<FileEntry>& sources,
              std::vector<FileEntry>& dests);
    void clear();

  private:
    using Packed = std::pair<std::string, std::string>;
    std::mutex mutex_;
    std::unordered_map<std::string, Packed> listings_;
    std::size_t bytes_ = 0;
    const std::size_t budget_;
};

}  // namespace zantrel::engine
