/*
 * Keeps per-folder pairs of source and destination listings in a mutex-guarded map, charging each
 * pair an estimated byte cost against a fixed budget; take() moves a pair out and erases its
 * entry, and clear() empties the map and resets the charge and the full flag.
 */
#include "ListingCache.h"

namespace zantrel::engine {
namespace {

// Approximate heap cost: reserved vector slots plus, for names too long for the string's inline
// storage, their buffer and terminator.
std::size_t footprint(const std::vector<FileEntry>& entries) {
    std::size_t bytes = entries.capacity() * sizeof(FileEntry);
    for (const auto& entry : entries) {
        // Short names live inside the string itself.
        if (entry.name.capacity() > std::string().capacity()) {
            bytes += entry.name.capacity() + 1;
        }
    }
    return bytes;
}

}  // namespace

void ListingCache::put(const std::string& relative, std::vector<FileEntry>&& sources,
                       std::vector<FileEntry>&& dests) {
    const std::size_t bytes = footprint(sources) + footprint(dests) + relative.size();
    std::lock_guard lock(mutex_);
    // A refused pair is discarded whole, bytes_ stays unchanged, and full_ stays set until
    // clear().
    if (bytes_ + bytes > budget_) {
        full_ = true;
        return;
    }
    bytes_ += bytes;
    listings_.insert_or_assign(relative, Listings{std::move(sources), std::move(dests)});
}

bool ListingCache::take(const std::string& relative, std::vector<FileEntry>& sources,
                        std::vector<FileEntry>& dests) {
    std::lock_guard lock(mutex_);
    auto found = listings_.find(relative);
    if (found == listings_.end()) {
        return false;
    }
    sources = std::move(found->second.first);
    dests = std::move(found->second.second);
    listings_.erase(found);
    return true;
}

void ListingCache::clear() {
    std::lock_guard lock(mutex_);
    listings_.clear();
    bytes_ = 0;
    full_ = false;
}

}  // namespace zantrel::engine
