#pragma once

#include <sys/types.h>

namespace zantrel::schedd {

// The user id of the process at the other end of a connected Unix socket. Throws
// PlatformError when the system cannot tell.
uid_t peerUid(int socketFd);

// Only processes of the user the service runs for may command it.
bool isPeerAllowed(uid_t peer, uid_t service);

}  // namespace zantrel::schedd
