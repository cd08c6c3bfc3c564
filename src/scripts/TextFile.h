#pragma once

#include <string>
#include <string_view>

#include "TaskText.h"

namespace zantrel::scripts {

// Decodes a text file's bytes: UTF-8 or UTF-16 (either byte order) when the matching
// byte-order mark leads, the system character set (UTF-8) otherwise. Bytes that do not
// decode become U+FFFD in UTF-16; bytes without a mark are taken as they are.
options::TaskText decodeTextFile(std::string_view bytes);

// The bytes a task text is stored as: system character set, no byte-order mark, CR LF
// between lines and after the last one when the text ends with a line break.
std::string encodeTextFile(const options::TaskText& text);

// Reads and decodes a whole file. Throws PlatformError naming the path on failure.
options::TaskText readTextFile(const std::string& path);

// Replaces the file at `path` with the text, whole or not at all. Throws PlatformError
// naming the path and giving the system's text on failure.
void writeTextFile(const std::string& path, const options::TaskText& text);

}  // namespace zantrel::scripts
