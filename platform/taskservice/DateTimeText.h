#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "TimeTypes.h"

namespace zantrel::taskservice {

// A boundary text of a trigger: "yyyy-mm-ddThh:mm:ss", optional fraction, optional zone
// ("Z" or "+hh:mm"). Without a zone it is local wall-clock time.
struct BoundaryTime {
    LocalDateTime dateTime;
    std::optional<long> offsetSeconds;  // present when the text names its zone
};

// Parses a boundary text; nullopt when it is not one.
std::optional<BoundaryTime> parseBoundary(std::string_view text);
// "yyyy-mm-ddThh:mm:ss" of a wall-clock time.
std::string formatBoundary(const LocalDateTime& local);

}  // namespace zantrel::taskservice
