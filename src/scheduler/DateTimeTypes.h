#pragma once

#include <cstdint>

namespace zantrel::scheduler {

// The program's date-time value: whole days since 30 December 1899, the fraction is the
// time of day. Run times of 1.0 or less mean "never".
using TDateTime = double;

// A calendar date and time split into fields, as the scheduler reports run times.
// wDayOfWeek: 0 = Sunday.
struct SYSTEMTIME {
    std::uint16_t wYear = 0;
    std::uint16_t wMonth = 0;
    std::uint16_t wDayOfWeek = 0;
    std::uint16_t wDay = 0;
    std::uint16_t wHour = 0;
    std::uint16_t wMinute = 0;
    std::uint16_t wSecond = 0;
    std::uint16_t wMilliseconds = 0;
};

}  // namespace zantrel::scheduler
