#pragma once

#include <string>

namespace zantrel::engine {

// A failed system call while acting on one entry: the errno value and what was being done.
// Kept apart from PlatformError because retries and the report need the raw errno.
struct CopyError {
    int error;
    std::string operation;  // e.g. "Copying File", "Creating Destination Directory"
};

}  // namespace zantrel::engine
