#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "FileClass.h"
#include "FileEntry.h"
#include "NameFilter.h"
#include "Options.h"

namespace zantrel::engine {

// Which entries a run acts on: names, attributes, sizes, ages and file classes.
class Selection {
  public:
    // `nowSeconds` anchors the day counts of the age switches.
    Selection(const Options& options, std::int64_t nowSeconds);

    // /IF (or positional specs) and /XF on a file name in source folder `directory`.
    bool fileNameSelected(std::string_view directory, std::string_view name) const;
    // /XF alone: protects a destination file from purging.
    bool fileNameExcluded(std::string_view directory, std::string_view name) const;
    // /XD on a directory, tested against the source and the destination path.
    bool directoryExcluded(std::string_view sourceDir, std::string_view destDir,
                           std::string_view name) const;

    // Why a file passing the name test is still left out (attributes, size, age), if it is.
    std::optional<std::string_view> filteredOut(const FileEntry& entry) const;

    // Whether files of this class are copied.
    bool copiesClass(FileClass fileClass) const;

  private:
    const Options& options_;
    NameFilter include_;
    NameFilter excludeFiles_;
    NameFilter excludeDirs_;
    std::optional<std::int64_t> oldestModified_;
    std::optional<std::int64_t> newestModified_;
    std::optional<std::int64_t> oldestAccessed_;
    std::optional<std::int64_t> newestAccessed_;
};

// Nanosecond cutoff of an age value: now minus a day count, or local midnight of a date.
std::int64_t ageCutoffNs(const AgeLimit& limit, std::int64_t nowSeconds);

}  // namespace zantrel::engine
