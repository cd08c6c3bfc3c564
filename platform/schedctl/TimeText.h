#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "TimeTypes.h"

namespace zantrel::schedctl {

// "YYYY-MM-DDTHH:MM:SS" of a local time; "-" for none.
std::string formatLocalTime(const std::optional<taskservice::SystemTime>& time);
// A local "YYYY-MM-DDTHH:MM:SS" (or "YYYY-MM-DD", meaning midnight). Throws PlatformError
// InvalidArgument naming the text when it is no such time.
taskservice::SystemTime parseLocalTime(std::string_view text);

}  // namespace zantrel::schedctl
