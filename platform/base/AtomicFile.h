#pragma once

#include <string>
#include <string_view>

namespace zantrel::platform {

// Replaces the file at `path` with `contents`: written to a temporary name in the same
// folder, flushed to disk, then renamed over the target, so readers see the old file or
// the new one and never half of either. Throws PlatformError naming the path on failure;
// the old file is then left as it was. `mode` applies to a newly created file.
// `Durability::Replaced` skips the flushes, for files that need not survive a crash.
enum class Durability { Flushed, Replaced };
void writeFileAtomically(const std::string& path, std::string_view contents, unsigned mode = 0644,
                         Durability durability = Durability::Flushed);

// Reads a whole file. Throws PlatformError naming the path on failure.
std::string readWholeFile(const std::string& path);

}  // namespace zantrel::platform
