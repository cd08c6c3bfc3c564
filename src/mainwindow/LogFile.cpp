/*
 * Reads and copies log files with POSIX calls. LogFile maps a file read-only. copyFileOver and
 * replaceFile write a temporary file beside the target and rename it over, so the target changes
 * in one step. SnapshotCopy splits such a copy: copyTail sizes the temporary, fills its end (or
 * reflinks all) and maps it, then finish copies the front, checks the shown tail still matches and
 * renames.
 */
#include "LogFile.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "PlatformError.h"
#include "UniqueFd.h"

namespace zantrel::mainwindow {

namespace {

// Must be called right after the failing call, while errno still holds its error.
[[noreturn]] void fail(const std::string& what) {
    throw platform::PlatformError::fromErrno(errno, what);
}

// The largest uint64_t, an end no file reaches, meaning "up to end of file".
constexpr std::uint64_t kToEnd = ~std::uint64_t{0};

// Copies bytes [begin, end) of `in` to the same place in `out` (kToEnd: up to the end of `in`);
// copy_file_range where the kernel can, plain reads else. False when `in` ends before `end`.
bool copyRange(int in, int out, std::uint64_t begin, std::uint64_t end, const std::string& from,
               const std::string& to, const std::atomic<bool>* stop) {
    bool useRange = true;
    std::vector<char> buffer;
    while (begin < end) {
        if (stop != nullptr && stop->load()) {
            throw platform::PlatformError(platform::ErrorCode::Fail,
                                          "Copy of " + from + " cancelled");
        }
        const std::size_t chunk = std::min<std::uint64_t>(end - begin, 64 << 20);
        ssize_t copied = -1;
        if (useRange) {
            auto inOffset = static_cast<loff_t>(begin);
            auto outOffset = static_cast<loff_t>(begin);
            copied = ::copy_file_range(in, &inOffset, out, &outOffset, chunk, 0);
            // These errors mean the in-kernel copy cannot be done between these files. The same
            // range is retried with pread and write, and the fallback stays on for the rest of the
            // copy.
            if (copied < 0 &&
                (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                useRange = false;
                continue;
            }
            if (copied < 0) {
                fail("Cannot copy " + from + " to " + to);
            }
        } else {
            // Reads are at most 1 MiB, so in fallback one 64 MiB chunk takes several passes of the
            // loop.
            buffer.resize(1 << 20);
            copied = ::pread(in, buffer.data(), std::min(chunk, buffer.size()),
                             static_cast<off_t>(begin));
            if (copied < 0) {
                fail("Cannot read " + from);
            }
            if (::lseek(out, static_cast<off_t>(begin), SEEK_SET) < 0) {
                fail("Cannot write " + to);
            }
            writeAll(out, {buffer.data(), static_cast<std::size_t>(copied)}, to);
        }
        // Zero means the input ended. That is success only when copying to kToEnd; it is false
        // when a fixed end was not reached, for example because the log shrank.
        if (copied == 0) {
            return end == kToEnd;
        }
        begin += static_cast<std::uint64_t>(copied);
    }
    return true;
}

// A new file beside `to`, named in `temporary`, with the permissions of an existing `to` (a
// new one gets the usual 0644).
int createBeside(const std::string& to, std::string& temporary) {
    temporary = to + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        fail("Cannot create " + temporary);
    }
    struct stat existing {};
    ::fchmod(fd, ::stat(to.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0644);
    return fd;
}

}  // namespace

std::shared_ptr<const LogFile> LogFile::open(const std::string& path) {
    platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        fail("Cannot open " + path);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        fail("Cannot read " + path);
    }
    if (!S_ISREG(info.st_mode)) {
        errno = EISDIR;
        fail("Cannot open " + path);
    }
    return map(fd.get(), static_cast<std::uint64_t>(info.st_size), path);
}

std::shared_ptr<const LogFile> LogFile::map(int fd, std::uint64_t size, const std::string& path) {
    if (size == 0) {
        // mmap rejects a zero length, so an empty file gets a LogFile with no mapping and empty
        // bytes().
        return std::shared_ptr<const LogFile>(new LogFile(nullptr, 0));
    }
    // Shared, so that bytes copied into a snapshot after it was mapped show through.
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        fail("Cannot map " + path);
    }
    ::madvise(data, size, MADV_SEQUENTIAL);
    return std::shared_ptr<const LogFile>(new LogFile(static_cast<const char*>(data), size));
}

void LogFile::release(std::uint64_t offset, std::uint64_t length) const {
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    // Only pages wholly inside the range are dropped. With 4096-byte pages, offset 100 and length
    // 10000 give begin 4096 and end 8192 (when size_ is at least 10100), so only one page goes.
    const std::uint64_t begin = (offset + page - 1) / page * page;  // whole pages only
    const std::uint64_t end = std::min(offset + length, size_) / page * page;
    if (data_ != nullptr && begin < end) {
        ::madvise(const_cast<char*>(data_) + begin, end - begin, MADV_DONTNEED);
    }
}

LogFile::~LogFile() {
    if (data_ != nullptr) {
        ::munmap(const_cast<char*>(data_), size_);
    }
}

void writeAll(int fd, std::string_view bytes, const std::string& name) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("Cannot write " + name);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void replaceFile(const std::string& to,
                 const std::function<void(int fd, const std::string& name)>& fill) {
    std::string temporary;
    platform::UniqueFd out(createBeside(to, temporary));
    try {
        fill(out.get(), temporary);
        // close is checked because a write error may first be reported there.
        if (!out.close()) {
            fail("Cannot write " + temporary);
        }
        if (::rename(temporary.c_str(), to.c_str()) != 0) {
            fail("Cannot replace " + to);
        }
    } catch (...) {
        ::unlink(temporary.c_str());
        // A failure anywhere, fill included, removes the temporary file before the exception goes
        // on.
        throw;
    }
}

void copyFileOver(const std::string& from, const std::string& to, const std::atomic<bool>* stop) {
    platform::UniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        fail("Cannot open " + from);
    }
    replaceFile(to, [&](int out, const std::string& name) {
        // When the file system refuses the reflink, the bytes are copied from offset 0 to end of
        // file instead.
        if (::ioctl(out, FICLONE, in.get()) != 0) {
            copyRange(in.get(), out, 0, kToEnd, from, name, stop);
        }
    });
}

SnapshotCopy::SnapshotCopy(std::string from, std::string to, const std::atomic<bool>* stop)
    : from_(std::move(from)), to_(std::move(to)), stop_(stop) {
    in_ = ::open(from_.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (in_ < 0 || ::fstat(in_, &info) != 0) {
        // errno is saved before close can overwrite it.
        const int error = errno;
        if (in_ >= 0) {
            ::close(in_);
        }
        throw platform::PlatformError::fromErrno(error, "Cannot open " + from_);
    }
    size_ = static_cast<std::uint64_t>(info.st_size);
    ::posix_fadvise(in_, 0, 0, POSIX_FADV_SEQUENTIAL);
    try {
        // The input descriptor is closed here because the destructor does not run when a
        // constructor throws.
        out_ = createBeside(to_, temporary_);
    } catch (...) {
        ::close(in_);
        throw;
    }
}

SnapshotCopy::~SnapshotCopy() {
    ::close(in_);
    if (out_ >= 0) {
        ::close(out_);
    }
    // Unless finish succeeded, the temporary file is removed.
    if (!finished_) {
        ::unlink(temporary_.c_str());
    }
}

std::shared_ptr<const LogFile> SnapshotCopy::copyTail(std::uint64_t tailBytes) {
    // Setting the length to size_ first lets the whole snapshot be mapped now; the unwritten front
    // is a hole that reads as zeros.
    if (::ftruncate(out_, static_cast<off_t>(size_)) != 0) {
        fail("Cannot write " + temporary_);
    }
    if (::ioctl(out_, FICLONE, in_) == 0) {
        // A reflink is the whole copy at once; bytes appended since the size was taken go.
        if (::ftruncate(out_, static_cast<off_t>(size_)) != 0) {
            fail("Cannot write " + temporary_);
        }
        tailStart_ = 0;
        cloned_ = true;
    } else {
        const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
        // Rounded down to a page boundary, so the tail is at least tailBytes long. Example with
        // 4096-byte pages: a size of 10,000,000 and tailBytes 1,048,576 give 8,951,424, which
        // rounds down to 8,949,760.
        tailStart_ = size_ > tailBytes ? (size_ - tailBytes) / page * page : 0;
        if (!copyRange(in_, out_, tailStart_, size_, from_, temporary_, stop_)) {
            return nullptr;  // cut short since its size was taken
        }
    }
    return LogFile::map(out_, size_, temporary_);
}

bool SnapshotCopy::finish() {
    // Fills the front [0, tailStart_); after a reflink tailStart_ is 0 and nothing is copied.
    if (!copyRange(in_, out_, 0, tailStart_, from_, temporary_, stop_)) {
        return false;
    }
    // The log may have been cut and written anew after its tail was copied: then the bytes
    // already shown are no longer what it holds there.
    std::vector<char> live(1 << 20);
    std::vector<char> copied(live.size());
    // After a reflink the loop starts at size_ and compares nothing. Otherwise the tail is
    // compared with the live log 1 MiB at a time, and a short read of the log also counts as a
    // change.
    for (std::uint64_t at = cloned_ ? size_ : tailStart_; at < size_; at += live.size()) {
        const std::size_t length = std::min<std::uint64_t>(live.size(), size_ - at);
        if (::pread(in_, live.data(), length, static_cast<off_t>(at)) !=
            static_cast<ssize_t>(length)) {
            return false;
        }
        if (::pread(out_, copied.data(), length, static_cast<off_t>(at)) !=
            static_cast<ssize_t>(length)) {
            fail("Cannot read " + temporary_);
        }
        if (std::memcmp(live.data(), copied.data(), length) != 0) {
            return false;
        }
    }
    const int out = out_;
    // out_ is cleared before close so the destructor will not close this descriptor again, even
    // when close fails.
    out_ = -1;
    if (::close(out) != 0) {
        fail("Cannot write " + temporary_);
    }
    if (::rename(temporary_.c_str(), to_.c_str()) != 0) {
        fail("Cannot replace " + to_);
    }
    finished_ = true;
    return true;
}

}  // namespace zantrel::mainwindow
