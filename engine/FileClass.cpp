/*
 * Turns a comparison of two entries' kind, size, mtime and mode into a FileClass, and maps each
 * class to its report label.
 */
#include "FileClass.h"

namespace zantrel::engine {

FileClass classify(const FileEntry& source, const FileEntry& destination, bool fatTimes) {
    // With fatTimes, mtimes up to 2 s apart count as equal: 1.5 s gives delta 1500000000 ≤
    // 2000000000, so Same or Tweaked. Without it, only identical nanoseconds match.
    const std::int64_t granularity = fatTimes ? 2'000'000'000 : 0;
    std::int64_t delta = source.mtimeNs - destination.mtimeNs;
    bool sameTime = delta <= granularity && delta >= -granularity;
    if (source.kind != destination.kind) {
        return FileClass::Changed;
    }
    if (sameTime) {
        if (source.size != destination.size) {
            return FileClass::Changed;
        }
        return source.mode == destination.mode ? FileClass::Same : FileClass::Tweaked;
    }
    // A positive delta means the source is the more recent one.
    return delta > 0 ? FileClass::Newer : FileClass::Older;
}

std::string_view className(FileClass fileClass) {
    switch (fileClass) {
        case FileClass::Lonely:
            return "New File";
        case FileClass::Newer:
            return "Newer";
        case FileClass::Older:
            return "Older";
        case FileClass::Changed:
            return "Changed";
        case FileClass::Same:
            return "Same";
        case FileClass::Tweaked:
            return "Tweaked";
        case FileClass::Extra:
            return "*EXTRA File";
        case FileClass::Mismatch:
            return "*Mismatch";
    }
    return "";
}

}  // namespace zantrel::engine
