/*
 * Checks, reads and writes calendar dates in the eight-digit YYYYMMDD form. Parsing first demands
 * exactly eight ASCII digits, then splits them into year, month and day and rejects any
 * combination that isValid refuses. Leap years follow the Gregorian rule, so February has 29 days
 * in 2024 and 2000 but 28 in 1900.
 */
#include "CalendarDate.h"

#include <cstdio>

namespace zantrel::options {
namespace {

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must already be 1 to 12, since it indexes the table directly; isValid checks the month
// range first, and && then skips this call for a bad month.
int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

int digitsValue(std::string_view digits) {
    int value = 0;
    for (char c : digits) {
        // No check is made here because fromYyyymmdd has already rejected non-digits; "0912"
        // builds 0, 9, 91, 912.
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

bool CalendarDate::isValid() const {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

std::string CalendarDate::toYyyymmdd() const {
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
    return text;
}

std::optional<CalendarDate> CalendarDate::fromYyyymmdd(std::string_view text) {
    if (text.size() != 8) {
        return std::nullopt;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    // "20230229" splits into 2023, 2, 29 and is then refused because 2023 is not a leap year.
    CalendarDate date{digitsValue(text.substr(0, 4)), digitsValue(text.substr(4, 2)),
                      digitsValue(text.substr(6, 2))};
    if (!date.isValid()) {
        return std::nullopt;
    }
    return date;
}

}  // namespace zantrel::options
