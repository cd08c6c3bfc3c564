#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace zantrel::taskservice {

// Length of an ISO 8601 duration text ("P1DT2H", "PT15M", "P2W"); months count 30 days,
// years 365. nullopt when the text is not a duration.
std::optional<std::chrono::seconds> parseDuration(std::string_view text);

}  // namespace zantrel::taskservice
