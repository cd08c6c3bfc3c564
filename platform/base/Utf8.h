#pragma once

#include <string>

namespace zantrel::platform {

// Appends the UTF-8 form of the code point `code` (at most U+10FFFF) to `out`.
void appendUtf8(std::string& out, char32_t code);

}  // namespace zantrel::platform
