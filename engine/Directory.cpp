/*
 * Opens folders without following symbolic links, lists them with raw getdents64 and deletes trees
 * while holding only a couple of descriptors. openDirectoryBeneath tries openat2 confined to the
 * root first. On kernels without openat2 it walks one name at a time, and for paths longer than
 * PATH_MAX it resolves the path in large pieces. scanDirectory and statEntry fill FileEntry
 * records sorted by name. removeTreeKeeping feeds those records through enterFolder onto an
 * explicit stack of frames instead of recursing, and climbs back through "..", comparing each
 * parent's device and inode with the values recorded on the way down.
 */
#include "Directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace zantrel::engine {
namespace {

// Shared by every folder open here: O_NOFOLLOW makes a link in the last position fail instead of
// being followed, and O_DIRECTORY rejects anything that is not a folder.
constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

int openDirectoryAt(int parent, const char* name) {
    // O_NOATIME keeps a list-only run from touching even access times where allowed.
    int fd = ::openat(parent, name, kDirFlags | O_NOATIME);
    // The kernel refuses O_NOATIME with EPERM when the caller does not own the folder, so the open
    // is tried once more without it.
    if (fd < 0 && errno == EPERM) {
        fd = ::openat(parent, name, kDirFlags);
    }
    return fd;
}

// Sockets, FIFOs and device nodes all fall through to Special.
EntryKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) {
        return EntryKind::File;
    }
    if (S_ISDIR(mode)) {
        return EntryKind::Directory;
    }
    if (S_ISLNK(mode)) {
        return EntryKind::Symlink;
    }
    return EntryKind::Special;
}

}  // namespace

namespace {

// openat2 refuses a symbolic link in any component, any escape above `root` through ".." or an
// absolute path, and /proc magic links; it fails with ENOSYS on kernels that lack the call.
long openBeneath(int root, const char* relative) {
    open_how how{};
    how.flags = kDirFlags;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    return ::syscall(SYS_openat2, root, relative, &how, sizeof how);
}

}  // namespace

// Works on a dup so the caller's `root` stays open, and closes each folder once the next is open,
// so at most two descriptors exist at a time. For "a/b" it calls step(copy, "a", 1), then step(fd
// of a, "b", 3). A -1 from a step ends the loop, and that -1 is returned; an empty `relative`
// returns the dup itself.
int walkComponents(int root, const std::string& relative, const WalkStep& step) {
    int current = ::dup(root);
    for (std::size_t start = 0; current >= 0 && !relative.empty();) {
        std::size_t slash = relative.find('/', start);
        std::size_t end = slash == std::string::npos ? relative.size() : slash;
        int next = step(current, relative.substr(start, end - start), end);
        // close may overwrite errno, so the failed step's errno is put back for the caller.
        int saved = errno;
        ::close(current);
        errno = saved;
        current = next;
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return current;
}

int openSubdirectory(int parent, const std::string& name) {
    return openDirectoryAt(parent, name.c_str());
}

// An empty path reopens the root itself through ".".
int openDirectoryBeneath(int root, const std::string& relative) {
    if (relative.empty()) {
        return openDirectoryAt(root, ".");
    }
    long fd = openBeneath(root, relative.c_str());
    // Success, and any error other than ENAMETOOLONG and ENOSYS, go back to the caller as openat2
    // reported them.
    if (fd >= 0 || errno != ENAMETOOLONG) {
        if (fd >= 0 || errno != ENOSYS) {
            return static_cast<int>(fd);
        }
        // Older kernels: walk one component at a time, refusing links at every step.
        return walkComponents(root, relative, [](int folder, const std::string& name, auto) {
            return openDirectoryAt(folder, name.c_str());
        });
    }
    // Deeper than PATH_MAX: resolve it in pieces just under that length, so the cost stays
    // a few calls whatever the depth.
    constexpr std::size_t kPiece = PATH_MAX - 256;
    int current = ::dup(root);
    std::size_t start = 0;
    while (current >= 0 && start < relative.size()) {
        std::size_t end = relative.size();
        if (end - start > kPiece) {
            // No slash after `start` within the piece means a single name does not fit in one
            // piece.
            end = relative.rfind('/', start + kPiece);
            if (end == std::string::npos || end <= start) {
                ::close(current);
                errno = ENAMETOOLONG;  // one name longer than a piece
                return -1;
            }
        }
        std::string piece = relative.substr(start, end - start);
        long next = openBeneath(current, piece.c_str());
        int saved = errno;
        ::close(current);
        errno = saved;
        current = static_cast<int>(next);
        // Skips the slash; after the last piece `end` equals the size, so `start` passes it and
        // the loop stops. A failed piece leaves current at -1 with its errno restored.
        start = end + 1;
    }
    return current;
}

// Appends to `entries` and then sorts the whole vector, so entries already present before the call
// are sorted in too.
bool scanDirectory(int dirFd, std::vector<FileEntry>& entries, bool namesOnly) {
    // Raw getdents64 on a freshly opened descriptor (read from its start): no DIR stream,
    // no duplicate descriptor.
    // Some file systems pay for each call in a large folder by the position it starts at,
    // so a folder that fills the small buffer is read on with a large one.
    alignas(8) char small[32768];
    // One 1 MiB buffer per thread, reused across folders; its uint64_t elements give the 8-byte
    // alignment dirent64 records need.
    static thread_local std::vector<std::uint64_t> large;
    char* buffer = small;
    std::size_t capacity = sizeof small;
    for (;;) {
        // Every call after one that produced entries uses the large buffer: (1 << 20) / 8 = 131072
        // words, that is 1 MiB.
        if (buffer == small && !entries.empty()) {
            large.resize((1 << 20) / sizeof(std::uint64_t));
            buffer = reinterpret_cast<char*>(large.data());
            capacity = large.size() * sizeof(std::uint64_t);
        }
        // getdents64 continues from the descriptor's own position; 0 means the end of the listing.
        long length = ::syscall(SYS_getdents64, dirFd, buffer, capacity);
        if (length < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (length == 0) {
            break;
        }
        for (long at = 0; at < length;) {
            // glibc's dirent64 has the kernel's getdents64 record layout.
            auto* item = reinterpret_cast<dirent64*>(buffer + at);
            // Advanced before any `continue`, so skipped records are stepped over as well.
            at += item->d_reclen;
            const char* name = item->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
                continue;
            }
            FileEntry entry;
            entry.name = name;
            // The kind is taken from d_type without a stat, so size, times and mode keep
            // FileEntry's defaults.
            if (item->d_type == DT_DIR) {
                // Folders need no times or sizes: their own listing tells the rest.
                entry.kind = EntryKind::Directory;
                entry.inode = item->d_ino;
                entries.push_back(std::move(entry));
                continue;
            }
            // DT_UNKNOWN, from file systems that leave d_type empty, always falls through to a
            // stat, even with namesOnly.
            if (namesOnly && item->d_type != DT_UNKNOWN) {
                entry.kind = item->d_type == DT_REG   ? EntryKind::File
                             : item->d_type == DT_LNK ? EntryKind::Symlink
                                                      : EntryKind::Special;
                entry.inode = item->d_ino;
                entries.push_back(std::move(entry));
                continue;
            }
            if (!statEntry(dirFd, entry)) {
                if (errno == ENOENT) {
                    continue;  // removed since it was listed
                }
                return false;
            }
            entries.push_back(std::move(entry));
        }
    }
    // Byte-wise std::string order: "B" sorts before "a".
    std::sort(entries.begin(), entries.end(),
              [](const FileEntry& a, const FileEntry& b) { return a.name < b.name; });
    return true;
}

// Uses lstat semantics (AT_SYMLINK_NOFOLLOW), so a link describes itself. Times become signed
// nanoseconds: tv_sec 2 with tv_nsec 5 gives 2000000005. Mode keeps the permission, set-id and
// sticky bits, and a folder's size is forced to 0.
bool statEntry(int dirFd, FileEntry& entry) {
    struct stat st {};
    if (::fstatat(dirFd, entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    entry.kind = kindOf(st.st_mode);
    entry.size = entry.kind == EntryKind::Directory ? 0 : static_cast<std::uint64_t>(st.st_size);
    entry.mtimeNs = st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec;
    entry.atimeNs = st.st_atim.tv_sec * 1'000'000'000LL + st.st_atim.tv_nsec;
    entry.mode = st.st_mode & 07777;
    entry.uid = st.st_uid;
    entry.gid = st.st_gid;
    entry.inode = st.st_ino;
    return true;
}

bool linkPointsToDirectory(int dirFd, const std::string& name) {
    struct stat st {};
    // Flag 0 follows the link, so a dangling or unreadable target gives false as well.
    return ::fstatat(dirFd, name.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// One folder on the way down a tree removal.
struct RemovalFrame {
    // The frame's own folder name, used with unlinkat in its parent once its contents are gone.
    std::string name;
    std::string relative;  // from the parent of the removed tree
    // Identity taken with fstat on entry, compared with the parent reached through ".." when
    // climbing back.
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::vector<FileEntry> entries;
    // Index of the next entry of `entries` still to handle.
    std::size_t next = 0;
    // Set when something inside must stay, so this folder cannot be removed.
    bool kept = false;
};

// Opens and lists folder `name` in `parentFd` into a new frame; -1 with errno on failure.
int enterFolder(int parentFd, const std::string& name, const std::string& relative,
                std::vector<RemovalFrame>& stack) {
    // The listing is names-only, so most non-folders are never stat'ed. On any failure the
    // descriptor is closed and no frame is pushed.
    int fd = openDirectoryAt(parentFd, name.c_str());
    if (fd < 0) {
        return -1;
    }
    RemovalFrame frame;
    frame.name = name;
    frame.relative = relative;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !scanDirectory(fd, frame.entries, true)) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    frame.device = st.st_dev;
    frame.inode = st.st_ino;
    stack.push_back(std::move(frame));
    return fd;
}

}  // namespace

// Depth-first: `current` is always the open descriptor of the top frame's folder. A folder is
// removed only after all its entries have been handled. parentFd is used but never closed here.
TreeRemoval removeTreeKeeping(int parentFd, const std::string& name, const KeepEntry& keep,
                              const RemovalError& onError, bool dryRun) {
    TreeRemoval result;
    auto failed = [&](int error, const char* operation, const std::string& relative) {
        if (onError) {
            onError(error, operation, relative);
        }
    };
    std::vector<RemovalFrame> stack;
    // At the top, a frame's relative path is just `name`.
    int current = enterFolder(parentFd, name, name, stack);
    if (current < 0 && errno == ENOENT) {
        return result;  // gone since it was listed: nothing left to remove
    }
    if (current < 0) {
        failed(errno, "Purging Directory", name);
        ++result.failedFolders;
        result.kept = true;
        return result;
    }
    while (!stack.empty()) {
        RemovalFrame& frame = stack.back();
        if (frame.next < frame.entries.size()) {
            const FileEntry& entry = frame.entries[frame.next++];
            // A kept folder entry is not entered, so everything below it stays.
            if (keep && keep(frame.relative, entry, frame.device)) {
                frame.kept = true;
                continue;
            }
            const std::string relative = frame.relative + "/" + entry.name;
            if (entry.kind == EntryKind::Directory) {
                // On success a frame has been pushed for the child, and the walk continues inside
                // it.
                int child = enterFolder(current, entry.name, relative, stack);
                if (child < 0) {
                    failed(errno, "Purging Directory", relative);
                    ++result.failedFolders;
                    // The folder that could not be entered still exists, so its parent cannot
                    // become empty.
                    stack.back().kept = true;
                    continue;
                }
                ::close(current);
                current = child;
                continue;
            }
            // unlinkat with flag 0 removes files, links and special entries; a dry run only counts
            // them.
            if (dryRun || ::unlinkat(current, entry.name.c_str(), 0) == 0) {
                ++result.files;
            } else {
                failed(errno, "Deleting Extra File", relative);
                ++result.failedFiles;
                frame.kept = true;
            }
            continue;
        }
        // This folder is done: climb back to its parent and remove it there.
        RemovalFrame done = std::move(frame);
        stack.pop_back();
        int parent = parentFd;
        if (!stack.empty()) {
            // Climbs from the folder just finished; at the top the caller's parentFd is used and
            // not checked.
            parent = ::openat(current, "..", kDirFlags);
            struct stat st {};
            if (parent < 0 || ::fstat(parent, &st) != 0 ||
                static_cast<std::uint64_t>(st.st_dev) != stack.back().device ||
                static_cast<std::uint64_t>(st.st_ino) != stack.back().inode) {
                // Moved while being purged: stop rather than delete in the wrong place.
                failed(parent < 0 ? errno : ESTALE, "Purging Directory", done.relative);
                if (parent >= 0) {
                    ::close(parent);
                }
                ::close(current);
                // Counts the folder just finished plus every ancestor still on the stack, none of
                // which will be removed now.
                result.failedFolders += stack.size() + 1;
                result.kept = true;
                return result;
            }
        }
        ::close(current);
        current = parent;
        // A kept folder makes its parent (or the whole result) kept too, without trying a removal
        // that would fail.
        if (done.kept) {
            (stack.empty() ? result.kept : stack.back().kept) = true;
            continue;
        }
        // AT_REMOVEDIR removes the now empty folder from its parent.
        if (dryRun || ::unlinkat(parent, done.name.c_str(), AT_REMOVEDIR) == 0) {
            ++result.folders;
            continue;
        }
        failed(errno, "Purging Directory", done.relative);
        ++result.failedFolders;
        (stack.empty() ? result.kept : stack.back().kept) = true;
    }
    return result;
}

// Removes everything, with no keep filter; only the first errno reported is kept and returned.
bool removeTree(int parentFd, const std::string& name) {
    int error = 0;
    auto result =
        removeTreeKeeping(parentFd, name, {}, [&error](int e, const char*, const std::string&) {
            if (error == 0) {
                error = e;
            }
        });
    if (result.failedFiles + result.failedFolders > 0) {
        errno = error;
        return false;
    }
    return true;
}

}  // namespace zantrel::engine
