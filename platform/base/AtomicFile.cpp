/*
 * Replaces a file by writing a uniquely named temporary beside it, setting its mode, optionally
 * syncing it, closing it and renaming it over the target. Any failure in those steps removes the
 * temporary and rethrows, so the target keeps its old contents. FileDescriptor closes a descriptor
 * when it goes out of scope unless it has been released, which lets the explicit close report its
 * own error. With Durability::Flushed the containing folder is also synced after the rename.
 * readWholeFile reads in 64 KiB chunks until end of file and retries interrupted reads.
 */
#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "PlatformError.h"

namespace zantrel::platform {
namespace {

// Owns one raw descriptor; release() hands it back and sets the field to -1, so a descriptor that
// was closed explicitly is not closed again by the destructor.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

// Folder whose entry the rename changes: "a/b/c" gives "a/b", "/c" gives "/", and "c" gives ".".
std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Keeps the temporary in the target's folder so the rename stays within one filesystem, e.g.
// "dir/x.ini" becomes "dir/.x.ini.tmp" followed by a random number; each thread seeds its own
// generator once.
std::string temporaryNameFor(const std::string& path) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    auto slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The random suffix stays below 10^9, so it has at most nine digits.
    return folder + "." + name + ".tmp" + std::to_string(random() % 1000000000ULL);
}

// A write may take only part of the data, so the loop drops what was written and goes on; EINTR
// retries and any other error throws.
void writeAll(int fd, std::string_view data, const std::string& path) {
    while (!data.empty()) {
        ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw PlatformError::fromErrno(errno, "Cannot write " + path);
        }
        data.remove_prefix(static_cast<size_t>(written));
    }
}

}  // namespace

void writeFileAtomically(const std::string& path, std::string_view contents, unsigned mode,
                         Durability durability) {
    const bool flush = durability == Durability::Flushed;
    struct stat existing {};
    // An existing target keeps its permission bits (07777 includes setuid, setgid and sticky);
    // `mode` is used only when stat fails.
    if (::stat(path.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    }
    std::string temporary;
    int rawFd = -1;
    // O_EXCL never opens a file that already exists; a name collision (EEXIST) tries a fresh
    // random name, up to 100 times, while any other error fails at once.
    for (int attempt = 0; attempt < 100 && rawFd < 0; ++attempt) {
        temporary = temporaryNameFor(path);
        rawFd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (rawFd < 0 && errno != EEXIST) {
            throw PlatformError::fromErrno(errno, "Cannot write " + path);
        }
    }
    // All 100 names collided.
    if (rawFd < 0) {
        throw PlatformError::fromErrno(EEXIST, "Cannot write " + path);
    }
    FileDescriptor fd(rawFd);
    try {
        writeAll(fd.get(), contents, path);
        // The mode passed to open is reduced by the umask, so fchmod sets the exact bits; fsync
        // runs only for Flushed.
        if (::fchmod(fd.get(), mode) != 0 || (flush && ::fsync(fd.get()) != 0)) {
            throw PlatformError::fromErrno(errno, "Cannot write " + path);
        }
        // release() comes first so the destructor cannot close the same descriptor a second time;
        // close can still report a failed write-back.
        if (::close(fd.release()) != 0) {
            throw PlatformError::fromErrno(errno, "Cannot write " + path);
        }
        // The rename replaces the target in one step, so readers see either the old file or the
        // new one.
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            throw PlatformError::fromErrno(errno, "Cannot write " + path);
        }
    } catch (...) {
        ::unlink(temporary.c_str());
        // The temporary is unlinked before rethrowing, so a failure leaves neither a half-written
        // target nor a stray temporary.
        throw;
    }
    // Replaced skips the folder sync as well.
    if (!flush) {
        return;
    }
    // Make the rename itself durable.
    int dirFd = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open or sync the folder is ignored because the new file is already in place.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

std::string readWholeFile(const std::string& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        throw PlatformError::fromErrno(errno, "Cannot read " + path);
    }
    std::string contents;
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw PlatformError::fromErrno(errno, "Cannot read " + path);
        }
        // A read of zero bytes means end of file.
        if (got == 0) {
            break;
        }
        contents.append(buffer, static_cast<size_t>(got));
    }
    return contents;
}

}  // namespace zantrel::platform
