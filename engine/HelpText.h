#pragma once

#include <string>

namespace zantrel::engine {

// The text of `Trawlex --help`: the grammar, every switch and its meaning on Linux.
std::string helpText();

}  // namespace zantrel::engine
