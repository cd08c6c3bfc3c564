#pragma once

#include <string>

namespace zantrel::schedd {

// Where the scheduler service of this user listens: $XDG_RUNTIME_DIR/zantrel-schedd.socket,
// or /tmp/zantrel-schedd-<uid>/schedd.socket when XDG_RUNTIME_DIR is unset.
std::string controlSocketPath();

// The folder that holds the socket is created (mode 0700) when missing. Throws
// PlatformError when it is not a folder of this user that only this user may enter.
void prepareSocketFolder(const std::string& socketPath);

}  // namespace zantrel::schedd
