/*
 * Converts between TDateTime, a double counting days from 30 December 1899 with the time of day as
 * its fraction, and SYSTEMTIME records, fixed-layout "YYYY-MM-DDTHH:MM:SS" texts, duration texts
 * in minutes, local time_t moments and locale-formatted text. Date encoding funnels through
 * SystemTimeToDate, used by ParseVistaDateTime, TryEncodeDate, DateToSystemTime and LocalDateTime,
 * and decoding through DecodeDateTime, used by DateToSystemTime and DateTimeToUserText.
 * ParseVistaDateTime reports bad input by throwing EConvertError, while the Try functions return
 * false and leave their result untouched.
 */
#include "DateTimeHelpers.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "ConvertError.h"
#include "Locale.h"

namespace zantrel::scheduler {
namespace {

constexpr unsigned kMinutesPerHour = 60;
constexpr unsigned kMinutesPerDay = 1440;
// Duration arithmetic saturates at this value instead of overflowing.
constexpr std::int64_t kMaximum = std::numeric_limits<std::int64_t>::max();
// Day number of 30 December 1899 counted like SystemTimeToDate counts from 1 January of year 1.
constexpr std::int64_t kDayNumberOfEpoch = 693594;
constexpr std::int64_t kMsPerDay = 86'400'000;
// Days from 1 March of year 0 to 30 December 1899.
constexpr std::int64_t kDaysFrom0000To1899 = 693899;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isLeapYear(std::int64_t year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int daysInMonth(std::int64_t year, int month) {
    constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[static_cast<size_t>(month - 1)];
}

// The number written in decimal digits directly before `letterIndex`; 0 without digits.
std::int64_t numberBefore(std::string_view part, size_t letterIndex) {
    size_t start = letterIndex;
    // Walks back over the digits ending at the letter; for "12D" with the letter at index 2 the
    // start moves to 0 and the value becomes 12.
    while (start > 0 && isDigit(part[start - 1])) {
        --start;
    }
    std::int64_t value = 0;
    for (size_t i = start; i < letterIndex; ++i) {
        int digit = part[i] - '0';
        // Checked before multiplying, so a run of digits too long for int64 yields kMaximum.
        if (value > (kMaximum - digit) / 10) {
            return kMaximum;
        }
        value = value * 10 + digit;
    }
    return value;
}

// Adds number x factor for every `letter` in `part` except at its first character.
std::int64_t addUnits(std::int64_t total, std::string_view part, char letter, std::int64_t factor) {
    // Starting at 1 skips the first character, which has no digits before it.
    for (size_t i = 1; i < part.size(); ++i) {
        if (part[i] != letter) {
            continue;
        }
        std::int64_t number = numberBefore(part, i);
        // Once the total would pass kMaximum the result is kMaximum.
        if (number > (kMaximum - total) / factor) {
            return kMaximum;
        }
        total += number * factor;
    }
    return total;
}

// Value of a piece that must be exactly `width` decimal digits; -1 otherwise.
int fixedNumber(std::string_view text, size_t position, size_t width) {
    // A piece running past the end of the text counts as invalid, which also covers texts shorter
    // than 19 characters.
    if (position + width > text.size()) {
        return -1;
    }
    int value = 0;
    for (size_t i = position; i < position + width; ++i) {
        if (!isDigit(text[i])) {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

// 1590 minutes gives 1 day, 2 hours, 30 minutes and "P1DT2H30M"; 90 gives "PT1H30M"; 0 gives
// "PT0M".
std::string MinutesToDuration(unsigned minutes) {
    unsigned days = minutes / kMinutesPerDay;
    unsigned hours = (minutes % kMinutesPerDay) / kMinutesPerHour;
    unsigned rest = (minutes % kMinutesPerDay) % kMinutesPerHour;
    // 48 bytes hold three unsigned values of at most 10 digits each plus the letters.
    char text[48];
    if (days > 0) {
        std::snprintf(text, sizeof text, "P%uDT%uH%uM", days, hours, rest);
    } else if (hours > 0) {
        std::snprintf(text, sizeof text, "PT%uH%uM", hours, rest);
    } else {
        std::snprintf(text, sizeof text, "PT%uM", rest);
    }
    return text;
}

// For "P1DT2H30M" the date part is "1D" and the time part "2H30M", giving 1440 + 120 + 30 = 1590.
std::int64_t DurationToMinutes(std::string_view duration) {
    std::string_view datePart;
    std::string_view timePart = duration;
    size_t t = duration.find('T');
    if (t != std::string_view::npos) {
        // The leading "P" is skipped.
        datePart = t > 1 ? duration.substr(1, t - 1) : std::string_view();
        timePart = duration.substr(t + 1);
    }
    std::int64_t total = addUnits(0, datePart, 'D', kMinutesPerDay);
    total = addUnits(total, timePart, 'H', kMinutesPerHour);
    return addUnits(total, timePart, 'M', 1);
}

TDateTime ParseVistaDateTime(std::string_view text) {
    // An empty text means no moment and maps to 0.
    if (text.empty()) {
        return 0;
    }
    // Fields are read at fixed positions; only the colons at 13 and 16 are checked, and anything
    // after the seconds is ignored.
    int year = fixedNumber(text, 0, 4);
    int month = fixedNumber(text, 5, 2);
    int day = fixedNumber(text, 8, 2);
    int hour = fixedNumber(text, 11, 2);
    int minute = fixedNumber(text, 14, 2);
    int second = fixedNumber(text, 17, 2);
    bool timeSeparators = text.size() >= 19 && text[13] == ':' && text[16] == ':';
    // The month is range-checked before daysInMonth runs, which indexes its table by month - 1.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        !timeSeparators) {
        throw EConvertError("'" + std::string(text) + "' is not a valid date and time");
    }
    SYSTEMTIME time;
    time.wYear = static_cast<std::uint16_t>(year);
    time.wMonth = static_cast<std::uint16_t>(month);
    time.wDay = static_cast<std::uint16_t>(day);
    time.wHour = static_cast<std::uint16_t>(hour);
    time.wMinute = static_cast<std::uint16_t>(minute);
    time.wSecond = static_cast<std::uint16_t>(second);
    return SystemTimeToDate(time);
}

TDateTime SystemTimeToDate(const SYSTEMTIME& time) {
    std::int64_t dayOfYear = time.wDay;
    // Adds the lengths of the months before wMonth; the cap at 12 keeps the table index in range
    // for a bad month.
    for (int month = 1; month < time.wMonth && month <= 12; ++month) {
        dayOfYear += daysInMonth(time.wYear, month);
    }
    // Division truncates toward zero, so year 0 (an all-zero record) still gives a number.
    std::int64_t y = static_cast<std::int64_t>(time.wYear) - 1;
    // y full years contribute 365 days each plus their leap days; for the epoch record y is 1898,
    // giving 692770 + 474 - 18 + 4 = 693230, and adding day 364 of the year gives exactly
    // kDayNumberOfEpoch, so 0.
    std::int64_t dayNumber = y * 365 + y / 4 - y / 100 + y / 400 + dayOfYear - kDayNumberOfEpoch;
    std::int64_t milliseconds = static_cast<std::int64_t>(time.wHour) * 3'600'000 +
                                static_cast<std::int64_t>(time.wMinute) * 60'000 +
                                static_cast<std::int64_t>(time.wSecond) * 1'000 +
                                time.wMilliseconds;
    // The time becomes a fraction of a day, so 12:00 adds 0.5.
    return static_cast<double>(dayNumber) + static_cast<double>(milliseconds) / 86'400'000.0;
}

DateTimeParts DecodeDateTime(TDateTime value) {
    // trunc and fabs take the time of day away from zero, so -1.25 decodes as day -1 at 06:00.
    double wholeDays = std::trunc(value);
    auto milliseconds =
        static_cast<std::int64_t>(std::llround(std::fabs(value - wholeDays) * kMsPerDay));
    std::int64_t days = static_cast<std::int64_t>(wholeDays);
    // A fraction such as 0.9999999999 rounds to 86,400,000 ms, which becomes 0 ms on the following
    // day, moving away from zero for negative values.
    if (milliseconds >= kMsPerDay) {  // rounding reached the next midnight
        milliseconds -= kMsPerDay;
        days += value < 0 ? -1 : 1;
    }
    // Civil date of a day count (days since 1 March of year 0 after shifting the epoch).
    std::int64_t z = days + kDaysFrom0000To1899;
    // Counts 400-year eras of 146097 days; subtracting 146096 makes the division round down for
    // negative z.
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t dayOfEra = z - era * 146097;
    std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    DateTimeParts parts;
    parts.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    parts.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    parts.year = static_cast<int>(yearOfEra + era * 400 + (parts.month <= 2 ? 1 : 0));
    // The milliseconds of the day split into hour, minute, second and millisecond.
    parts.hour = static_cast<int>(milliseconds / 3'600'000);
    parts.minute = static_cast<int>(milliseconds / 60'000 % 60);
    parts.second = static_cast<int>(milliseconds / 1000 % 60);
    parts.millisecond = static_cast<int>(milliseconds % 1000);
    return parts;
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    // Accepts years 1 to 9999 only, checking the month before daysInMonth as in the parser.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > daysInMonth(year, month)) {
        return false;
    }
    SYSTEMTIME time;
    time.wYear = static_cast<std::uint16_t>(year);
    time.wMonth = static_cast<std::uint16_t>(month);
    time.wDay = static_cast<std::uint16_t>(day);
    result = SystemTimeToDate(time);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, TDateTime& result) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return false;
    }
    // 18:00:00 gives 64,800,000 / 86,400,000 = 0.75.
    result = (hour * 3'600'000.0 + minute * 60'000.0 + second * 1000.0) / kMsPerDay;
    return true;
}

SYSTEMTIME DateToSystemTime(TDateTime value) {
    DateTimeParts parts = DecodeDateTime(value);
    SYSTEMTIME time;
    time.wYear = static_cast<std::uint16_t>(parts.year);
    time.wMonth = static_cast<std::uint16_t>(parts.month);
    time.wDay = static_cast<std::uint16_t>(parts.day);
    time.wHour = static_cast<std::uint16_t>(parts.hour);
    time.wMinute = static_cast<std::uint16_t>(parts.minute);
    time.wSecond = static_cast<std::uint16_t>(parts.second);
    time.wMilliseconds = static_cast<std::uint16_t>(parts.millisecond);
    // 30 December 1899 was a Saturday.
    std::int64_t days = static_cast<std::int64_t>(std::floor(SystemTimeToDate(time)));
    // Day 0, the Saturday, gives 6 with Sunday 0; the second modulo keeps negative days in range,
    // so day -1 gives 5 and day -7 gives 6.
    time.wDayOfWeek = static_cast<std::uint16_t>(((days + 6) % 7 + 7) % 7);
    return time;
}

}  // namespace zantrel::scheduler

namespace zantrel::scheduler {

std::string DateTimeToUserText(TDateTime value) {
    DateTimeParts parts = DecodeDateTime(value);
    const platform::Locale& locale = platform::currentLocale();
    std::string text = locale.formatShortDate(parts.year, parts.month, parts.day);
    // Midnight exactly shows the date alone.
    if (parts.hour != 0 || parts.minute != 0 || parts.second != 0 || parts.millisecond != 0) {
        text += ' ';
        text += locale.formatLongTime(parts.hour, parts.minute, parts.second);
    }
    return text;
}

TDateTime LocalDateTime(std::time_t moment) {
    std::tm local{};
    ::localtime_r(&moment, &local);
    SYSTEMTIME time{};
    // struct tm counts years from 1900 and months from 0, and the value-initialised record leaves
    // milliseconds at 0.
    time.wYear = static_cast<std::uint16_t>(local.tm_year + 1900);
    time.wMonth = static_cast<std::uint16_t>(local.tm_mon + 1);
    time.wDay = static_cast<std::uint16_t>(local.tm_mday);
    time.wHour = static_cast<std::uint16_t>(local.tm_hour);
    time.wMinute = static_cast<std::uint16_t>(local.tm_min);
    time.wSecond = static_cast<std::uint16_t>(local.tm_sec);
    return SystemTimeToDate(time);
}

}  // namespace zantrel::scheduler
