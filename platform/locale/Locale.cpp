/*
 * A fixed English Locale and the process-wide choice of locale. Day and month names come from
 * constant tables through pick, which gives an empty name for an index out of range; the short
 * names are the first three letters. Dates and times use snprintf with fixed patterns, and the
 * comparisons fold only ASCII letters. currentLocale returns the installed locale or, until
 * installLocale is called, an EnglishLocale built on first use; installLocale only stores the
 * address, so the caller keeps ownership.
 */
#include "Locale.h"

#include <array>
#include <cstdio>

namespace zantrel::platform {
namespace {

constexpr std::array<const char*, 7> kDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                               "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonthNames{"January",   "February", "March",    "April",
                                                  "May",       "June",     "July",     "August",
                                                  "September", "October",  "November", "December"};

// Out-of-range indices give "" rather than reading past the table: month 13 becomes index 12 and
// yields "", and so does its short name.
const char* pick(const auto& table, int index) {
    if (index < 0 || static_cast<size_t>(index) >= table.size()) {
        return "";
    }
    return table[static_cast<size_t>(index)];
}

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

int sign(int value) {
    return (value > 0) - (value < 0);
}

EnglishLocale& englishLocale() {
    static EnglishLocale locale;
    return locale;
}

const Locale* installed = nullptr;

}  // namespace

std::string EnglishLocale::longDayName(int dayOfWeek) const {
    return pick(kDayNames, dayOfWeek);
}

std::string EnglishLocale::shortDayName(int dayOfWeek) const {
    // "Wednesday" gives "Wed"; substr on an empty name gives "".
    return std::string(pick(kDayNames, dayOfWeek)).substr(0, 3);
}

std::string EnglishLocale::longMonthName(int month) const {
    // Months are 1-based but the table is 0-based, so month 1 reads index 0, "January".
    return pick(kMonthNames, month - 1);
}

std::string EnglishLocale::shortMonthName(int month) const {
    return std::string(pick(kMonthNames, month - 1)).substr(0, 3);
}

std::string EnglishLocale::formatShortDate(int year, int month, int day) const {
    char text[48];
    // Month and day are not padded and the year is zero-padded to four digits.
    std::snprintf(text, sizeof text, "%d/%d/%04d", month, day, year);
    return text;
}

std::string EnglishLocale::formatLongTime(int hour, int minute, int second) const {
    char text[48];
    // Every field is padded to two digits: 9, 5 and 3 give "09:05:03".
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
    return text;
}

std::string EnglishLocale::formatShortTime(int hour, int minute) const {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
    return text;
}

int EnglishLocale::compareIgnoreCase(std::string_view left, std::string_view right) const {
    // Bytes from 0x80 up are not folded and compare as unsigned values, so UTF-8 letters sort
    // after ASCII ones.
    size_t common = std::min(left.size(), right.size());
    for (size_t i = 0; i < common; ++i) {
        char a = lowerAscii(left[i]);
        char b = lowerAscii(right[i]);
        if (a != b) {
            return static_cast<unsigned char>(a) < static_cast<unsigned char>(b) ? -1 : 1;
        }
    }
    // Equal prefixes leave the length to decide: "abc" against "ABCD" gives -1.
    return sign(static_cast<int>(left.size()) - static_cast<int>(right.size()));
}

int EnglishLocale::compareWithCase(std::string_view left, std::string_view right) const {
    int primary = compareIgnoreCase(left, right);
    if (primary != 0) {
        return primary;
    }
    // Same letters: the first case difference decides, lower case first.
    for (size_t i = 0; i < left.size(); ++i) {
        if (left[i] != right[i]) {
            return (left[i] >= 'a' && left[i] <= 'z') ? -1 : 1;
        }
    }
    return 0;
}

const Locale& currentLocale() {
    // installed stays null until installLocale is called.
    return installed ? *installed : englishLocale();
}

void installLocale(const Locale& locale) {
    installed = &locale;
}

}  // namespace zantrel::platform
