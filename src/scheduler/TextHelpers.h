#pragma once

#include <string>
#include <string_view>

namespace zantrel::scheduler {

// The user's long day names of the set bits (bit 0 Sunday ... bit 6 Saturday), joined with
// ", "; empty for an empty mask.
std::string FormatDayList(unsigned dayMask);

// The month numbers 1 to 12 of the set bits (bit 0 January ... bit 11 December), joined with
// ", "; empty for an empty mask.
std::string FormatMonthList(unsigned monthMask);

// Collation of the user's locale, ignoring case: -1, 0 or 1.
int CompareTextIgnoreCase(std::string_view left, std::string_view right);

// Collation of the user's locale, case included: -1, 0 or 1.
int CompareTextWithCase(std::string_view left, std::string_view right);

}  // namespace zantrel::scheduler
