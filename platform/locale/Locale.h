#pragma once

#include <string>
#include <string_view>

namespace zantrel::platform {

// What the core needs from the user's desktop locale: day and month names, the short date
// and long time formats, and text collation. The program installs a Qt-backed one; tests
// and the command-line tools use EnglishLocale.
class Locale {
  public:
    virtual ~Locale() = default;

    // dayOfWeek: 0 = Sunday ... 6 = Saturday.
    virtual std::string longDayName(int dayOfWeek) const = 0;
    virtual std::string shortDayName(int dayOfWeek) const = 0;
    // month: 1 = January ... 12 = December.
    virtual std::string longMonthName(int month) const = 0;
    virtual std::string shortMonthName(int month) const = 0;

    // A date in the user's short date format.
    virtual std::string formatShortDate(int year, int month, int day) const = 0;
    // A time in the user's long time format (with seconds).
    virtual std::string formatLongTime(int hour, int minute, int second) const = 0;
    // A time in the user's short time format (no seconds).
    virtual std::string formatShortTime(int hour, int minute) const = 0;

    // Locale collation of two UTF-8 texts: negative, 0 or positive.
    virtual int compareIgnoreCase(std::string_view left, std::string_view right) const = 0;
    virtual int compareWithCase(std::string_view left, std::string_view right) const = 0;
};

// Fixed English locale: names in English, short date "M/d/yyyy", long time "HH:mm:ss",
// short time "HH:mm"; collation by letters first, ignoring case, then lower case before
// upper case (the order a desktop locale gives for plain ASCII names).
class EnglishLocale : public Locale {
  public:
    std::string longDayName(int dayOfWeek) const override;
    std::string shortDayName(int dayOfWeek) const override;
    std::string longMonthName(int month) const override;
    std::string shortMonthName(int month) const override;
    std::string formatShortDate(int year, int month, int day) const override;
    std::string formatLongTime(int hour, int minute, int second) const override;
    std::string formatShortTime(int hour, int minute) const override;
    int compareIgnoreCase(std::string_view left, std::string_view right) const override;
    int compareWithCase(std::string_view left, std::string_view right) const override;
};

// The process-wide locale; EnglishLocale until the program installs another. The locale
// passed in must outlive every later call.
const Locale& currentLocale();
void installLocale(const Locale& locale);

}  // namespace zantrel::platform
