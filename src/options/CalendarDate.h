#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zantrel::options {

// A day of the Gregorian calendar, as the date options hold it.
struct CalendarDate {
    int year = 1899;
    int month = 12;
    int day = 30;

    bool isValid() const;
    // Eight digits "YYYYMMDD".
    std::string toYyyymmdd() const;
    // The date of exactly eight digits "YYYYMMDD"; nothing for other text or a day that
    // does not exist.
    static std::optional<CalendarDate> fromYyyymmdd(std::string_view text);

    bool operator==(const CalendarDate&) const = default;
};

}  // namespace zantrel::options
