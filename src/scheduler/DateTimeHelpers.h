#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "DateTimeTypes.h"

namespace zantrel::scheduler {

// Duration text of the scheduler: "P%dDT%dH%dM" from a day on, "PT%dH%dM" from an hour on,
// else "PT%dM" (0 gives "PT0M").
std::string MinutesToDuration(unsigned minutes);

// Minutes of a duration text: days before "D" in the part before "T", hours and minutes
// before "H" and "M" after it (the whole text when there is no "T"); seconds, weeks, months
// and years count nothing. Sums past the range saturate instead of wrapping.
std::int64_t DurationToMinutes(std::string_view duration);

// Date-time of a scheduler text "yyyy-mm-ddThh:mm:ss" (pieces cut at fixed positions; what
// follows the seconds is ignored). The empty text gives 0. Throws EConvertError naming the
// text when the pieces are not a valid date and time.
TDateTime ParseVistaDateTime(std::string_view text);

// Date-time of the record's fields, unchecked; months after the 12th add no days.
TDateTime SystemTimeToDate(const SYSTEMTIME& time);

// Calendar fields of a date-time; the time of day of a negative value is its distance
// from midnight, as for positive ones.
struct DateTimeParts {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};
DateTimeParts DecodeDateTime(TDateTime value);

// The date-time of a calendar date at midnight; false when the fields form no date.
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
// The fraction of a day of a time of day; false when the fields form no time.
bool TryEncodeTime(int hour, int minute, int second, TDateTime& result);

// The record of a date-time (whole milliseconds, day of week filled in).
SYSTEMTIME DateToSystemTime(TDateTime value);

// A date-time as the user reads it: the short date format, a blank and the long time
// format; the time is left off at exactly midnight.
std::string DateTimeToUserText(TDateTime value);

// The date-time of a moment in the local time zone.
TDateTime LocalDateTime(std::time_t moment);

}  // namespace zantrel::scheduler
