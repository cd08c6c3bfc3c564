/*
 * Copies one regular file or symbolic link into a destination folder through a temporary that
 * takes the final name only after its data and metadata are written. copyRegular opens the source
 * without following links, then makes an unnamed O_TMPFILE file or a named, flock-ed temporary. It
 * moves the data through copyData and transfer, checks the source did not change, applies owner,
 * mode, ACL and times, then hands over to publish. Restartable options use a stable temporary name
 * so a later run resumes it. Errors are thrown as CopyError with errno, and a cancel returns
 * nullopt. unnamedUsable_ and ownerRefused_ are atomics shared across calls.
 */
#include "FileCopier.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <vector>

#include "Attributes.h"
#include "Cancellation.h"
#include "CopyError.h"
#include "UniqueFd.h"

namespace zantrel::engine {
namespace {

// 64 MiB per transfer step between cancel checks.
constexpr std::uint64_t kChunk = 64ull << 20;        // bounds the time to notice a cancel
constexpr std::uint64_t kGapChunk = 64ull << 10;     // /IPG pacing unit
// A resumed copy restarts at whole MiB: a 5300000-byte partial resumes at 5242880.
constexpr std::uint64_t kResumeUnit = 1ull << 20;    // a resumed copy restarts on this grain
constexpr std::uint64_t kProgressMin = 16ull << 20;  // smaller files show no percentage
constexpr std::uint64_t kVerifyMin = 64ull << 10;    // see copyRegular
constexpr const char* kAclAccess = "system.posix_acl_access";

// Process-wide, so non-resumable names from different threads never clash; the pid separates
// concurrent runs.
std::atomic<std::uint64_t> temporaryCounter{0};

// Reads errno at the throw, so it must follow the failed call directly.
[[noreturn]] void fail(const char* operation) {
    throw CopyError{errno, operation};
}

// Removes the temporary file unless the copy was published or is kept for a resume.
class TemporaryGuard {
  public:
    // An empty name stands for an unnamed file, which vanishes by itself.
    TemporaryGuard(int dir, std::string name) : dir_(dir), name_(std::move(name)) {}
    // Named temporaries only; an unnamed file disappears when its descriptor closes.
    ~TemporaryGuard() {
        if (!released_ && !name_.empty()) {
            ::unlinkat(dir_, name_.c_str(), 0);
        }
    }
    TemporaryGuard(const TemporaryGuard&) = delete;
    TemporaryGuard& operator=(const TemporaryGuard&) = delete;
    void release() { released_ = true; }

  private:
    int dir_;
    std::string name_;
    bool released_ = false;
};

int openSource(int dir, const std::string& name) {
    // O_NONBLOCK: a FIFO swapped in after the scan must not block the open.
    int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::openat(dir, name.c_str(), flags | O_NOATIME);
    if (fd < 0 && errno == EPERM) {
        fd = ::openat(dir, name.c_str(), flags);  // O_NOATIME needs ownership
    }
    return fd;
}

// Tried in this order; `method` is passed by reference, so a fallback lasts for the rest of one
// copyData call.
enum class Transfer { CopyRange, SendFile, ReadWrite };

// Moves [offset, end) with the fastest call the two file systems allow.
bool transfer(int from, int to, std::uint64_t offset, std::uint64_t end, Transfer& method,
              std::uint64_t chunk) {
    static thread_local std::vector<char> buffer;
    while (offset < end) {
        if (cancelRequested()) {
            return false;
        }
        std::size_t length = static_cast<std::size_t>(std::min(chunk, end - offset));
        ssize_t done = -1;
        if (method == Transfer::CopyRange) {
            auto in = static_cast<loff_t>(offset);
            auto out = static_cast<loff_t>(offset);
            done = ::copy_file_range(from, &in, to, &out, length, 0);
            // These errors mean copy_file_range cannot serve this pair of files, so the same range
            // is tried again with sendfile.
            if (done < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                             errno == EOPNOTSUPP || errno == EBADF || errno == EPERM)) {
                method = Transfer::SendFile;
                continue;
            }
        } else if (method == Transfer::SendFile) {
            // sendfile writes at the destination's file position, so it is moved to `offset`
            // first.
            if (::lseek(to, static_cast<off_t>(offset), SEEK_SET) < 0) {
                fail("Copying File");
            }
            auto in = static_cast<off_t>(offset);
            done = ::sendfile(to, from, &in, length);
            if (done < 0 && (errno == EINVAL || errno == ENOSYS)) {
                method = Transfer::ReadWrite;
                continue;
            }
        } else {
            // The read/write path moves at most 256 KiB per step, whatever the chunk.
            buffer.resize(1 << 18);
            length = std::min(length, buffer.size());
            done = ::pread(from, buffer.data(), length, static_cast<off_t>(offset));
            if (done > 0) {
                ssize_t written = 0;
                // pwrite may write less than asked, so the rest is written at the advanced offset.
                while (written < done) {
                    ssize_t w = ::pwrite(to, buffer.data() + written,
                                         static_cast<std::size_t>(done - written),
                                         static_cast<off_t>(offset) + written);
                    if (w < 0) {
                        if (errno == EINTR) {
                            continue;
                        }
                        fail("Copying File");
                    }
                    written += w;
                }
            }
        }
        // A failure from any of the three methods: EINTR retries the step, anything else is
        // thrown.
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("Copying File");
        }
        // Nothing read before `end` means the source ended earlier than fstat said; EAGAIN marks
        // the copy as worth retrying.
        if (done == 0) {
            throw CopyError{EAGAIN, "Copying File (the source shrank while being copied)"};
        }
        offset += static_cast<std::uint64_t>(done);
    }
    return true;
}

// Equal size and nanosecond mtime are taken to mean the content is unchanged.
bool sameContentStamp(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

std::uint32_t currentUmask() {
    // The umask can only be read by setting it, so 022 is set and the old value put back at once.
    mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

}  // namespace

FileCopier::FileCopier(const Options& options, std::function<void(int)> progress)
    : options_(options),
      progress_(std::move(progress)),
      umask_(currentUmask()),
      pid_(static_cast<int>(::getpid())) {}

// Returns the bytes copied by this call, or nullopt after a cancel; a link reports its scanned
// size.
std::optional<std::uint64_t> FileCopier::copy(int sourceDir, int destDir, const FileEntry& entry,
                                              bool replaces) {
    if (entry.kind == EntryKind::Symlink) {
        copySymlink(sourceDir, destDir, entry);
        return entry.size;
    }
    return copyRegular(sourceDir, destDir, entry, replaces);
}

std::string FileCopier::temporaryName(const FileEntry& entry, const struct stat& source) const {
    char buffer[64];
    // Each byte of the name, then size, mtime seconds and nanoseconds are mixed by xor and
    // multiply. The same source version always gives the same name, and a changed source gives
    // another, so a stale partial is not resumed.
    if (options_.restartable || options_.restartableBackup) {
        // A stable name per source version lets the next attempt resume it.
        std::uint64_t hash = 1469598103934665603ull;
        auto mix = [&](std::uint64_t value) { hash = (hash ^ value) * 1099511628211ull; };
        for (unsigned char c : entry.name) {
            mix(c);
        }
        mix(static_cast<std::uint64_t>(source.st_size));
        mix(static_cast<std::uint64_t>(source.st_mtim.tv_sec));
        mix(static_cast<std::uint64_t>(source.st_mtim.tv_nsec));
        std::snprintf(buffer, sizeof buffer, ".~trawlex-z.%016llx",
                      static_cast<unsigned long long>(hash));
    } else {
        std::snprintf(buffer, sizeof buffer, ".~trawlex.%d.%llu", pid_,
                      static_cast<unsigned long long>(temporaryCounter.fetch_add(1)));
    }
    return buffer;
}

std::uint32_t FileCopier::targetMode(const struct stat& source) const {
    // The umask default: umask 022 gives 0644. The A or S flag takes the source's 07777 bits
    // instead, and set/clear attribute options apply last.
    std::uint32_t mode = 0666 & ~umask_;
    if (options_.copies('A') || options_.copies('S')) {
        mode = source.st_mode & 07777;
    }
    return applyAttributeChanges(mode, options_.setAttributes, options_.clearAttributes);
}

std::optional<std::uint64_t> FileCopier::copyRegular(int sourceDir, int destDir,
                                                     const FileEntry& entry, bool replaces) {
    platform::UniqueFd source(openSource(sourceDir, entry.name));
    if (source.get() < 0) {
        fail("Opening Source File");
    }
    struct stat before {};
    if (::fstat(source.get(), &before) != 0) {
        fail("Reading Source File");
    }
    if (!S_ISREG(before.st_mode)) {
        throw CopyError{EINVAL, "Copying File (no longer a regular file)"};
    }
    const bool resumable = options_.restartable || options_.restartableBackup;
    // Creating the copy with its final mode saves a chmod; set-id bits wait for the owner.
    const std::uint32_t mode = targetMode(before);
    // open's mode is masked by the umask, so the final mode can be given at create only when the
    // umask removes none of its bits and no set-id or sticky bit is set. With umask 022, 0644
    // qualifies but 0664 does not and starts as 0600.
    const bool modeAtCreate = (mode & 07000) == 0 && (mode & ~umask_) == mode;
    const std::uint32_t createMode = modeAtCreate ? mode : 0600;

    // A new name gets an unnamed file that is linked in only when complete: a killed run
    // leaves nothing behind at all.
    std::string tempName;
    int tempFd = -1;
    // Only for a new name and a non-resumable copy: a resumable copy needs a named file that
    // survives the run. O_TMPFILE failing here just falls through to a named file.
    if (!replaces && !resumable && unnamedUsable_.load(std::memory_order_relaxed)) {
        tempFd = ::openat(destDir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode);
    }
    if (tempFd < 0) {
        tempName = temporaryName(entry, before);
        // O_EXCL makes a clash of fresh names fail; a resumable copy reopens an existing partial
        // without truncating it.
        int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (resumable ? 0 : O_EXCL);
        tempFd = ::openat(destDir, tempName.c_str(), flags, createMode);
        if (tempFd < 0) {
            fail("Creating Destination File");
        }
        // The lock tells a later run that this temporary is not a leftover; it goes with
        // the process, so a killed run's temporary is free to be cleaned up.
        if (::flock(tempFd, LOCK_EX | LOCK_NB) != 0) {
            // EWOULDBLOCK is reported as EBUSY.
            int error = errno == EWOULDBLOCK ? EBUSY : errno;
            ::close(tempFd);
            throw CopyError{error, "Creating Destination File (another run is writing it)"};
        }
    }
    platform::UniqueFd temp(tempFd);
    TemporaryGuard guard(destDir, tempName);
    auto size = static_cast<std::uint64_t>(before.st_size);
    std::uint64_t offset = 0;
    if (resumable) {
        struct stat partial {};
        // A partial with a link count of 1 is resumed from its size: with 5300000 bytes present,
        // offset becomes 5242880.
        if (::fstat(temp.get(), &partial) == 0 && partial.st_nlink == 1) {
            offset = std::min<std::uint64_t>(static_cast<std::uint64_t>(partial.st_size), size);
            offset -= offset % kResumeUnit;
        }
    }
    // st_blocks counts 512-byte units, so fewer allocated bytes than the file size means the file
    // has holes.
    bool sparse = static_cast<std::uint64_t>(before.st_blocks) * 512 < size;
    bool finished = copyData(source.get(), temp.get(), offset, size, sparse);
    if (!finished) {
        // A cancelled resumable copy keeps its temporary for the next run; any other cancelled
        // copy has it deleted by the guard.
        if (resumable) {
            guard.release();
        }
        return std::nullopt;
    }
    // Trailing holes and a shorter resumed file need the size set explicitly.
    if ((sparse || resumable) && ::ftruncate(temp.get(), static_cast<off_t>(size)) != 0) {
        fail("Copying File");
    }
    // A file written to while it was copied gives a torn copy: try again. Small files go
    // in one call, so the check is left to the larger ones, where the window is real.
    if (size >= kVerifyMin) {
        struct stat after {};
        if (::fstat(source.get(), &after) != 0) {
            fail("Reading Source File");
        }
        if (!sameContentStamp(before, after)) {
            throw CopyError{EAGAIN, "Copying File (the source changed while being copied)"};
        }
    }
    // Metadata is set before publish, so the final name never shows a copy with the wrong owner or
    // mode.
    applyMetadata(source.get(), temp.get(), before, modeAtCreate);
    // publish returns false only when an unnamed file cannot be linked. With unnamedUsable_
    // cleared, the retry takes the named path, where publish either returns true or throws.
    if (!publish(temp.get(), destDir, tempName, entry, before)) {
        unnamedUsable_.store(false);
        return copyRegular(sourceDir, destDir, entry, replaces);  // again, with a named file
    }
    guard.release();
    // A copy resumed at 5 MiB of a 10 MiB file returns 5 MiB.
    return size - offset;
}

namespace {

// Gives an unnamed (O_TMPFILE) file a name; errno tells why not.
bool linkUnnamed(int tempFd, int destDir, const std::string& name) {
    // AT_EMPTY_PATH links the file the descriptor refers to.
    if (::linkat(tempFd, "", destDir, name.c_str(), AT_EMPTY_PATH) == 0) {
        return true;
    }
    // Any other error, EEXIST included, is returned with errno for publish to act on.
    if (errno != ENOENT && errno != EPERM) {
        return false;
    }
    // Linking a descriptor needs a capability; the /proc path does not.
    std::string procPath = "/proc/self/fd/" + std::to_string(tempFd);
    return ::linkat(AT_FDCWD, procPath.c_str(), destDir, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

bool FileCopier::publish(int tempFd, int destDir, const std::string& tempName,
                         const FileEntry& entry, const struct stat& source) {
    // renameat replaces an existing destination in one step.
    if (!tempName.empty()) {
        if (::renameat(destDir, tempName.c_str(), destDir, entry.name.c_str()) != 0) {
            fail("Replacing Destination File");
        }
        return true;
    }
    if (linkUnnamed(tempFd, destDir, entry.name)) {
        return true;
    }
    // errno here comes from the last linkat in linkUnnamed.
    if (errno == ENOENT || errno == EPERM) {
        return false;  // neither a capability nor /proc: unnamed files cannot be used
    }
    if (errno != EEXIST) {
        fail("Creating Destination File");
    }
    // The name appeared since the scan: replace it the classic way.
    std::string name = temporaryName(entry, source);
    if (!linkUnnamed(tempFd, destDir, name)) {
        fail("Creating Destination File");
    }
    TemporaryGuard guard(destDir, name);
    if (::renameat(destDir, name.c_str(), destDir, entry.name.c_str()) != 0) {
        fail("Replacing Destination File");
    }
    guard.release();
    return true;
}

bool FileCopier::copyData(int from, int to, std::uint64_t offset, std::uint64_t size, bool sparse) {
    Transfer method = Transfer::CopyRange;
    // With an inter-packet gap, steps shrink to 64 KiB with a sleep after each.
    const std::uint64_t chunk = options_.interPacketGapMs ? kGapChunk : kChunk;
    const bool showProgress = progress_ && size >= kProgressMin;
    int lastPercent = -1;
    while (offset < size) {
        std::uint64_t dataStart = offset;
        std::uint64_t dataEnd = size;
        if (sparse) {
            // Only the data extents are copied; holes stay holes (ftruncate sets the size).
            off_t data = ::lseek(from, static_cast<off_t>(offset), SEEK_DATA);
            if (data < 0) {
                if (errno == ENXIO) {
                    return true;  // only a hole remains
                }
                // Any other error copies the rest as dense data.
                sparse = false;
            } else {
                off_t hole = ::lseek(from, data, SEEK_HOLE);
                dataStart = static_cast<std::uint64_t>(data);
                dataEnd = hole < 0 ? size : std::min(size, static_cast<std::uint64_t>(hole));
                if (dataStart >= size) {
                    return true;
                }
            }
        }
        // A 200 MiB data extent with 64 MiB chunks goes in three full steps and one of 8 MiB.
        std::uint64_t step = std::min(dataEnd, dataStart + chunk);
        if (!transfer(from, to, dataStart, step, method, chunk)) {
            return false;
        }
        offset = step;
        if (options_.interPacketGapMs &&
            !sleepUnlessCancelled(std::chrono::milliseconds(*options_.interPacketGapMs))) {
            return false;
        }
        if (showProgress) {
            // Integer percent: 50 MiB of 200 MiB gives 25. The callback fires only when the value
            // changes.
            int percent = static_cast<int>(offset * 100 / size);
            if (percent != lastPercent) {
                progress_(percent);
                lastPercent = percent;
            }
        }
    }
    // A cancel after the last step still counts as unfinished.
    return !cancelRequested();
}

void FileCopier::applyMetadata(int sourceFd, int tempFd, const struct stat& source, bool modeSet) {
    if (options_.copies('O')) {
        // Owner first: a later chown would clear set-id bits again.
        if (::fchown(tempFd, source.st_uid, source.st_gid) != 0) {
            if (errno != EPERM) {
                fail("Setting Owner");
            }
            // EPERM is remembered, and only the group is changed; that call's failure is ignored.
            ownerRefused_.store(true);
            (void)::fchown(tempFd, static_cast<uid_t>(-1), source.st_gid);
        }
    }
    if (!modeSet && ::fchmod(tempFd, targetMode(source)) != 0) {
        fail("Setting Permissions");
    }
    if (options_.copies('S')) {
        // ACLs up to 4096 bytes are copied; when fgetxattr returns no bytes or fails, nothing is
        // set. ENOTSUP from the destination is ignored.
        char acl[4096];
        ssize_t length = ::fgetxattr(sourceFd, kAclAccess, acl, sizeof acl);
        if (length > 0 &&
            ::fsetxattr(tempFd, kAclAccess, acl, static_cast<std::size_t>(length), 0) != 0 &&
            errno != ENOTSUP) {
            fail("Setting Access Control List");
        }
    }
    if (options_.copies('T')) {
        // Sets both access and modification time from the source.
        struct timespec times[2] = {source.st_atim, source.st_mtim};
        if (::futimens(tempFd, times) != 0) {
            fail("Setting Times");
        }
    }
}

void FileCopier::copySymlink(int sourceDir, int destDir, const FileEntry& entry) {
    // readlinkat adds no terminator. A link of size 10 gets 12 bytes, and any result of 11 or more
    // shows the target grew since the scan.
    std::vector<char> target(entry.size + 2);
    ssize_t length = ::readlinkat(sourceDir, entry.name.c_str(), target.data(), target.size());
    if (length < 0) {
        fail("Reading Symbolic Link");
    }
    if (static_cast<std::size_t>(length) >= target.size() - 1) {
        throw CopyError{EAGAIN, "Reading Symbolic Link (it changed while being copied)"};
    }
    target[static_cast<std::size_t>(length)] = '\0';
    struct stat source {};
    if (::fstatat(sourceDir, entry.name.c_str(), &source, AT_SYMLINK_NOFOLLOW) != 0) {
        fail("Reading Symbolic Link");
    }
    std::string tempName = temporaryName(entry, source);
    ::unlinkat(destDir, tempName.c_str(), 0);
    if (::symlinkat(target.data(), destDir, tempName.c_str()) != 0) {
        fail("Creating Symbolic Link");
    }
    TemporaryGuard guard(destDir, tempName);
    // A refused owner change on a link is only recorded, not thrown.
    if (options_.copies('O') && ::fchownat(destDir, tempName.c_str(), source.st_uid, source.st_gid,
                                           AT_SYMLINK_NOFOLLOW) != 0) {
        ownerRefused_.store(true);
    }
    if (options_.copies('T')) {
        struct timespec times[2] = {source.st_atim, source.st_mtim};
        if (::utimensat(destDir, tempName.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
            fail("Setting Times");
        }
    }
    // renameat replaces the destination name in one step, whatever it held.
    if (::renameat(destDir, tempName.c_str(), destDir, entry.name.c_str()) != 0) {
        fail("Replacing Destination File");
    }
    guard.release();
}

}  // namespace zantrel::engine
