#include "LogFile.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "PlatformError.h"

namespace zantrel::mainwindow {

namespace {

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and reports whether the last write-back succeeded.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

[[noreturn]] void fail(const std::string& what) {
    throw platform::PlatformError::fromErrno(errno, what);
}

// Copies the whole of `in` to `out`; copy_file_range where the kernel can, plain reads else.
void copyContents(int in, int out, const std::string& from, const std::string& to,
                  const std::atomic<bool>* stop) {
    if (::ioctl(out, FICLONE, in) == 0) {
        return;
    }
    bool useRange = true;
    std::vector<char> buffer;
    for (;;) {
        if (stop != nullptr && stop->load()) {
            throw platform::PlatformError(platform::ErrorCode::Fail,
                                          "Copy of " + from + " cancelled");
        }
        ssize_t copied = -1;
        if (useRange) {
            copied = ::copy_file_range(in, nullptr, out, nullptr, 64 << 20, 0);
            if (copied < 0 &&
                (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                useRange = false;
                continue;
            }
            if (copied < 0) {
                fail("Cannot copy " + from + " to " + to);
            }
        } else {
            buffer.resize(1 << 20);
            copied = ::read(in, buffer.data(), buffer.size());
            if (copied < 0) {
                fail("Cannot read " + from);
            }
            writeAll(out, {buffer.data(), static_cast<std::size_t>(copied)}, to);
        }
        if (copied == 0) {
            return;
        }
    }
}

}  // namespace

std::shared_ptr<const LogFile> LogFile::open(const std::string& path) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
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
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size == 0) {
        return std::shared_ptr<const LogFile>(new LogFile(nullptr, 0));
    }
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
    if (data == MAP_FAILED) {
        fail("Cannot map " + path);
    }
    ::madvise(data, size, MADV_SEQUENTIAL);
    return std::shared_ptr<const LogFile>(new LogFile(static_cast<const char*>(data), size));
}

void LogFile::release(std::uint64_t offset, std::uint64_t length) const {
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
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
    std::string temporary = to + ".XXXXXX";
    Descriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (out.get() < 0) {
        fail("Cannot create " + temporary);
    }
    try {
        // A replaced file keeps its permissions; a new one gets the usual 0644.
        struct stat existing {};
        ::fchmod(out.get(), ::stat(to.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0644);
        fill(out.get(), temporary);
        if (!out.close()) {
            fail("Cannot write " + temporary);
        }
        if (::rename(temporary.c_str(), to.c_str()) != 0) {
            fail("Cannot replace " + to);
        }
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}

void copyFileOver(const std::string& from, const std::string& to, const std::atomic<bool>* stop) {
    Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        fail("Cannot open " + from);
    }
    replaceFile(to, [&](int out, const std::string& name) {
        copyContents(in.get(), out, from, name, stop);
    });
}

}  // namespace zantrel::mainwindow
