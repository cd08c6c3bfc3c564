/*
 * Reads the user id of the process at the other end of a Unix socket through SO_PEERCRED, and lets
 * only the service's own user through.
 */
#include "PeerCredentials.h"

#include <sys/socket.h>

#include <cerrno>

#include "PlatformError.h"

namespace zantrel::schedd {

uid_t peerUid(int socketFd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        throw platform::PlatformError::fromErrno(errno, "Cannot read the peer's credentials");
    }
    return credentials.uid;
}

bool isPeerAllowed(uid_t peer, uid_t service) {
    return peer == service;
}

}  // namespace zantrel::schedd
