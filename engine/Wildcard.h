#pragma once

#include <string_view>

namespace zantrel::engine {

// Matches `text` against a pattern where '*' is any run of bytes and '?' one byte.
// "*.*" matches every name, as users of the option grammar expect.
bool wildcardMatch(std::string_view pattern, std::string_view text);

}  // namespace zantrel::engine
