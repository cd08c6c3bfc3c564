#pragma once

#include <string_view>

#include "FileEntry.h"

namespace zantrel::engine {

// How a source entry relates to the destination entry of the same name.
enum class FileClass { Lonely, Newer, Older, Changed, Same, Tweaked, Extra, Mismatch };

// Classifies two file-like entries of the same name by size, modification time and
// permission bits. `fatTimes` compares times with 2-second granularity.
FileClass classify(const FileEntry& source, const FileEntry& destination, bool fatTimes);

// The class as shown in the report ("New File", "Newer", "*EXTRA File", ...).
std::string_view className(FileClass fileClass);

}  // namespace zantrel::engine
