/*
 * Declares the Qt-backed platform::Locale: day and month names, the short date, long and short
 * times, and collated comparisons with and without case. Each value is taken from the user's
 * system locale at the time of the call, so a change of locale is seen by the next call.
 */
#pragma once

#include "Locale.h"

namespace zantrel::app {

// The user's desktop locale through QLocale (names, date and time formats) and QCollator.
class QtLocale : public platform::Locale {
  public:
    // Sunday is 0, and 1 to 6 are Monday to Saturday.
    std::string longDayName(int dayOfWeek) const override;
    std::string shortDayName(int dayOfWeek) const override;
    // month runs from 1 to 12, as QLocale expects.
    std::string longMonthName(int month) const override;
    std::string shortMonthName(int month) const override;
    std::string formatShortDate(int year, int month, int day) const override;
    std::string formatLongTime(int hour, int minute, int second) const override;
    std::string formatShortTime(int hour, int minute) const override;
    int compareIgnoreCase(std::string_view left, std::string_view right) const override;
    int compareWithCase(std::string_view left, std::string_view right) const override;
};

}  // namespace zantrel::app
