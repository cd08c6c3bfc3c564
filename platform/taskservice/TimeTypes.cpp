/*
 * Converts between wall-clock fields, whole-second time points and the SYSTEMTIME-style record.
 * Local values are treated as if they were UTC, so calendar arithmetic runs on std::chrono
 * civil-date types with no zone involved.
 */
#include "TimeTypes.h"

namespace zantrel::taskservice {

using namespace std::chrono;

// Does no validation of its own. Example: 2024-03-10 02:30:00 gives midnight of that day plus 9000
// seconds.
TimePoint asIfUtc(const LocalDateTime& local) {
    sys_days day{year{local.year} / month{static_cast<unsigned>(local.month)} /
                 std::chrono::day{static_cast<unsigned>(local.day)}};
    return day + hours{local.hour} + minutes{local.minute} + seconds{local.second};
}

LocalDateTime fromIfUtc(TimePoint point) {
    auto day = floor<days>(point);
    year_month_day ymd{day};
    // The remainder within the day is split by hh_mm_ss, so hours fall in 0..23.
    hh_mm_ss<seconds> time{point - day};
    return {static_cast<int>(ymd.year()),
            static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())),
            static_cast<int>(time.hours().count()),
            static_cast<int>(time.minutes().count()),
            static_cast<int>(time.seconds().count())};
}

bool isValidLocalDateTime(const LocalDateTime& local) {
    // The range check comes first; ymd.ok() then rejects dates such as February 29 in a non-leap
    // year, or April 31. A second of 60 is refused.
    if (local.year < 1 || local.year > 9999 || local.month < 1 || local.month > 12 ||
        local.day < 1 || local.day > 31) {
        return false;
    }
    year_month_day ymd{year{local.year}, month{static_cast<unsigned>(local.month)},
                       day{static_cast<unsigned>(local.day)}};
    return ymd.ok() && local.hour >= 0 && local.hour < 24 && local.minute >= 0 &&
           local.minute < 60 && local.second >= 0 && local.second < 60;
}

SystemTime toSystemTime(const LocalDateTime& local) {
    SystemTime time;
    time.wYear = static_cast<std::uint16_t>(local.year);
    time.wMonth = static_cast<std::uint16_t>(local.month);
    time.wDay = static_cast<std::uint16_t>(local.day);
    time.wHour = static_cast<std::uint16_t>(local.hour);
    time.wMinute = static_cast<std::uint16_t>(local.minute);
    time.wSecond = static_cast<std::uint16_t>(local.second);
    // The day of week is filled in only for valid dates, otherwise it stays 0; wMilliseconds
    // always stays 0.
    if (isValidLocalDateTime(local)) {
        weekday wd{floor<days>(asIfUtc(local))};
        time.wDayOfWeek = static_cast<std::uint16_t>(wd.c_encoding());
    }
    return time;
}

LocalDateTime fromSystemTime(const SystemTime& time) {
    // The day of week and milliseconds are dropped.
    return {time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond};
}

}  // namespace zantrel::taskservice
