#pragma once

#include <cstdint>
#include <string>

namespace zantrel::engine {

enum class EntryKind { File, Directory, Symlink, Special };

// One directory entry as the walker saw it (lstat semantics: links are not followed).
struct FileEntry {
    std::string name;
    EntryKind kind = EntryKind::File;
    std::uint64_t size = 0;
    std::int64_t mtimeNs = 0;
    std::int64_t atimeNs = 0;
    std::uint32_t mode = 0;  // permission bits only
    std::uint32_t uid = 0;
    std::uint32_t gid = 0;
    std::uint64_t inode = 0;

    // Files and symbolic links are both copied as one object.
    bool isFileLike() const { return kind == EntryKind::File || kind == EntryKind::Symlink; }
};

}  // namespace zantrel::engine
