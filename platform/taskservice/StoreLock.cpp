/*
 * Opens or creates the lock file, refusing a symbolic link, and blocks in flock until the shared
 * or exclusive lock is granted; the lock lasts as long as the descriptor.
 */
#include "StoreLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "PlatformError.h"

namespace zantrel::taskservice {

StoreLock::StoreLock(const std::string& lockFile, LockMode mode) {
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        throw platform::PlatformError::fromErrno(errno, "Cannot open the lock file " + lockFile);
    }
    int operation = mode == LockMode::Shared ? LOCK_SH : LOCK_EX;
    while (::flock(fd_, operation) != 0) {
        if (errno != EINTR) {
            // errno is saved before close, which may change it; the descriptor is closed here
            // because a throwing constructor never runs the destructor.
            int error = errno;
            ::close(fd_);
            throw platform::PlatformError::fromErrno(error, "Cannot lock " + lockFile);
        }
    }
}

StoreLock::~StoreLock() {
    if (fd_ >= 0) {
        ::close(fd_);  // closing releases the lock
    }
}

}  // namespace zantrel::taskservice
