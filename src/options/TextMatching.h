#pragma once

#include <string_view>

namespace zantrel::options {

// The text without leading and trailing blanks, control characters included.
std::string_view trimBlanks(std::string_view text);

// True when `keyword` occurs anywhere in `line` (letter case counts).
bool contains(std::string_view line, std::string_view keyword);

// The value of a valued switch: the rest of `line` after the first `keyword`, trimmed.
std::string_view valueAfter(std::string_view line, std::string_view keyword);

// A copy-text line as the keyword tests see it: a log line ends at its switch, because the
// log path (with its "/" separators) is not part of the option and must not match others.
std::string_view withoutLogPath(std::string_view line);

}  // namespace zantrel::options
