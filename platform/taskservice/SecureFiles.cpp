/*
 * Guards each file and folder operation of the store: a path is examined without following a
 * symbolic link and is refused when another user owns it or others may write it. Reading checks
 * the opened descriptor itself. Writing checks any existing file before an atomic replace. Folder
 * creation re-checks a folder that another process made first. Refusals throw PlatformError
 * AccessDenied, and failed system calls throw errors built from errno.
 */
#include "SecureFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "AtomicFile.h"
#include "PlatformError.h"
#include "UniqueFd.h"

namespace zantrel::taskservice {
namespace {

using platform::ErrorCode;
using platform::PlatformError;

// Refuses a file that the effective user does not own, or one that any user may write, since
// either lets someone else change what the store holds.
void checkOwnership(const struct stat& info, const std::string& path) {
    if (info.st_uid != ::geteuid()) {
        throw PlatformError(ErrorCode::AccessDenied,
                            "Refusing " + path + ": it belongs to another user");
    }
    if ((info.st_mode & S_IWOTH) != 0) {
        throw PlatformError(ErrorCode::AccessDenied,
                            "Refusing " + path + ": other users may write it");
    }
}

// lstat; false when the path does not exist.
bool statNoFollow(const std::string& path, struct stat& info) {
    if (::lstat(path.c_str(), &info) == 0) {
        return true;
    }
    // A missing path is an answer, not an error; any other lstat failure, such as EACCES, throws.
    if (errno == ENOENT) {
        return false;
    }
    throw PlatformError::fromErrno(errno, "Cannot examine " + path);
}

void refuseLink(const struct stat& info, const std::string& path) {
    if (S_ISLNK(info.st_mode)) {
        throw PlatformError(ErrorCode::AccessDenied,
                            "Refusing " + path + ": it is a symbolic link");
    }
}

}  // namespace

std::string readOwnFile(const std::string& path, std::size_t limit) {
    // With O_NOFOLLOW a symbolic link fails with ELOOP instead of being opened, and O_NONBLOCK
    // keeps the open of a FIFO from waiting for a writer before the type check below refuses it.
    platform::UniqueFd file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) {
        if (errno == ELOOP) {
            throw PlatformError(ErrorCode::AccessDenied,
                                "Refusing " + path + ": it is a symbolic link");
        }
        throw PlatformError::fromErrno(errno, "Cannot read " + path);
    }
    struct stat info {};
    // The checks run on the opened descriptor, so they judge the very file that is read, not
    // whatever the path names a moment later.
    if (::fstat(file.get(), &info) != 0) {
        throw PlatformError::fromErrno(errno, "Cannot examine " + path);
    }
    if (!S_ISREG(info.st_mode)) {
        throw PlatformError(ErrorCode::AccessDenied, "Refusing " + path + ": not a regular file");
    }
    checkOwnership(info, path);
    std::string contents;
    char buffer[65536];
    // Each read asks for at most one byte beyond the limit, and the loop ends once that byte
    // arrives: with limit 10 and a 50-byte file, a read of 11 bytes ends it and 11 bytes are
    // returned.
    while (contents.size() <= limit) {
        std::size_t left = limit - contents.size();  // one more byte tells "too large"
        ssize_t count = ::read(file.get(), buffer, left < sizeof buffer ? left + 1 : sizeof buffer);
        if (count < 0) {
            // An interrupted read is retried with the same request.
            if (errno == EINTR) {
                continue;
            }
            throw PlatformError::fromErrno(errno, "Cannot read " + path);
        }
        if (count == 0) {
            break;
        }
        contents.append(buffer, static_cast<std::size_t>(count));
    }
    return contents;
}

void writeOwnFile(const std::string& path, std::string_view contents) {
    struct stat info {};
    // A missing file needs no checks; an existing one must be no link and must be ours before the
    // atomic writer replaces it.
    if (statNoFollow(path, info)) {
        refuseLink(info, path);
        checkOwnership(info, path);
    }
    platform::writeFileAtomically(path, contents, 0600);
}

bool removeOwnFile(const std::string& path) {
    struct stat info {};
    // Only existence is checked here; unlink removes a link itself, never its target. ENOENT from
    // unlink means another process removed the file first, which also answers false.
    if (!statNoFollow(path, info)) {
        return false;
    }
    if (::unlink(path.c_str()) != 0) {
        if (errno == ENOENT) {
            return false;
        }
        throw PlatformError::fromErrno(errno, "Cannot delete " + path);
    }
    return true;
}

bool checkOwnFolder(const std::string& path) {
    struct stat info {};
    if (!statNoFollow(path, info)) {
        return false;
    }
    refuseLink(info, path);
    // A non-folder at the path is reported as PathNotFound, not AccessDenied.
    if (!S_ISDIR(info.st_mode)) {
        throw PlatformError(ErrorCode::PathNotFound, "Refusing " + path + ": not a folder");
    }
    checkOwnership(info, path);
    return true;
}

bool ensureOwnFolder(const std::string& path) {
    if (checkOwnFolder(path)) {
        return false;
    }
    if (::mkdir(path.c_str(), 0700) != 0) {
        // EEXIST means something appeared between the check and mkdir. It is checked like any
        // existing folder and answers false, since this call did not create it.
        if (errno == EEXIST) {
            checkOwnFolder(path);
            return false;
        }
        throw PlatformError::fromErrno(errno, "Cannot create folder " + path);
    }
    return true;
}

std::vector<FolderEntry> listOwnFolder(const std::string& path) {
    checkOwnFolder(path);
    DIR* folder = ::opendir(path.c_str());
    if (folder == nullptr) {
        throw PlatformError::fromErrno(errno, "Cannot list " + path);
    }
    std::vector<FolderEntry> entries;
    while (dirent* entry = ::readdir(folder)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        bool isFolder = entry->d_type == DT_DIR;
        // When the file system reports no type, lstat decides; a symbolic link to a folder, or a
        // failed lstat, counts as no folder.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            isFolder = ::lstat((path + "/" + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        entries.push_back({name, isFolder});
    }
    ::closedir(folder);
    // readdir order depends on the file system, so entries are sorted by byte value to give the
    // same listing each time.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

}  // namespace zantrel::taskservice
