/*
 * Picks the path of this user's control socket and makes sure the folder that holds it belongs to
 * this user alone before the socket is used. prepareSocketFolder throws a PlatformError when it
 * does not.
 */
#include "ControlSocketPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "PlatformError.h"

namespace zantrel::schedd {

using platform::ErrorCode;
using platform::PlatformError;

std::string controlSocketPath() {
    // A relative XDG_RUNTIME_DIR is ignored, and the /tmp path is used instead.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime != nullptr && runtime[0] == '/') {
        return std::string(runtime) + "/zantrel-schedd.socket";
    }
    return "/tmp/zantrel-schedd-" + std::to_string(::geteuid()) + "/schedd.socket";
}

void prepareSocketFolder(const std::string& socketPath) {
    std::string folder = socketPath.substr(0, socketPath.rfind('/'));
    if (folder.empty()) {
        folder = "/";
    }
    // An existing folder is accepted here and is judged by the checks below.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        throw PlatformError::fromErrno(errno, "Cannot create the socket folder " + folder);
    }
    struct stat info {};
    // lstat does not follow a symlink, so a link put in place of the folder fails the folder test.
    if (::lstat(folder.c_str(), &info) != 0) {
        throw PlatformError::fromErrno(errno, "Cannot inspect the socket folder " + folder);
    }
    // Another user's folder (or one others may write) could hand us their socket.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 0022) != 0) {
        throw PlatformError(ErrorCode::AccessDenied,
                            "The socket folder " + folder +
                                " is not a folder of this user that only this user may change");
    }
}

}  // namespace zantrel::schedd
