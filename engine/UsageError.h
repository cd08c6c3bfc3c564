#pragma once

#include <stdexcept>
#include <string>

namespace zantrel::engine {

// A command line the engine refuses: unknown switch, malformed value, missing folder.
class UsageError : public std::runtime_error {
  public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace zantrel::engine
