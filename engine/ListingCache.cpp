#include "ListingCache.h"

#include <cstdint>
#include <cstring>

namespace zantrel::engine {
namespace {

// A listing packed as one fixed record and a NUL-terminated name per entry: a packed
// listing needs no allocation per entry while it waits.
struct Record {
    std::uint64_t size;
    std::int64_t mtimeNs;
    std::int64_t atimeNs;
    std::uint64_t inode;
    std::uint32_t mode;
    std::uint32_t uid;
    std::uint32_t gid;
    EntryKind kind;
};

std::string pack(const std::vector<FileEntry>& entries) {
    std::string packed;
    std::size_t bytes = 0;
    for (const auto& entry : entries) {
        bytes += sizeof(Record) + entry.name.size() + 1;
    }
    packed.reserve(bytes);
    for (const auto& entry : entries) {
        Record record{entry.size, entry.mtimeNs, entry.atimeNs, entry.inode,
                      entry.mode, entry.uid,     entry.gid,     entry.kind};
        packed.append(reinterpret_cast<const char*>(&record), sizeof record);
        packed.append(entry.name.c_str(), entry.name.size() + 1);
    }
    return packed;
}

void unpack(const std::string& packed, std::vector<FileEntry>& entries) {
    entries.clear();
    for (std::size_t at = 0; at < packed.size();) {
        Record record;
        std::memcpy(&record, packed.data() + at, sizeof record);
        at += sizeof record;
        FileEntry& entry = entries.emplace_back();
        entry.name = packed.c_str() + at;
        at += entry.name.size() + 1;
        entry.kind = record.kind;
        entry.size = record.size;
        entry.mtimeNs = record.mtimeNs;
        entry.atimeNs = record.atimeNs;
        entry.mode = record.mode;
        entry.uid = record.uid;
        entry.gid = record.gid;
        entry.inode = record.inode;
    }
}

}  // namespace

void ListingCache::put(const std::string& relative, const std::vector<FileEntry>& sources,
                       const std::vector<FileEntry>& dests) {
    Packed packed{pack(sources), pack(dests)};
    const std::size_t bytes = packed.first.size() + packed.second.size() + relative.size();
    std::lock_guard lock(mutex_);
    if (bytes_ + bytes > budget_) {
        return;
    }
    bytes_ += bytes;
    listings_.insert_or_assign(relative, std::move(packed));
}

bool ListingCache::take(const std::string& relative, std::vector<FileEntry>& sources,
                        std::vector<FileEntry>& dests) {
    Packed packed;
    {
        std::lock_guard lock(mutex_);
        auto found = listings_.find(relative);
        if (found == listings_.end()) {
            return false;
        }
        packed = std::move(found->second);
        listings_.erase(found);
    }
    unpack(packed.first, sources);
    unpack(packed.second, dests);
    return true;
}

void ListingCache::clear() {
    std::lock_guard lock(mutex_);
    listings_.clear();
    bytes_ = 0;
}

}  // namespace zantrel::engine
