/*
 * Builds display lists of days and months from bit masks and compares texts through the current
 * locale, reducing every comparison result to -1, 0 or 1.
 */
#include "TextHelpers.h"

#include "Locale.h"

namespace zantrel::scheduler {
namespace {

constexpr const char* kSeparator = ", ";

int clampToSign(int value) {
    // Each true comparison counts as 1: -7 gives 0 - 1 = -1, 42 gives 1 - 0 = 1.
    return (value > 0) - (value < 0);
}

}  // namespace

std::string FormatDayList(unsigned dayMask) {
    std::string text;
    for (int day = 0; day < 7; ++day) {
        if (dayMask & (1u << day)) {
            text += (text.empty() ? "" : kSeparator) + platform::currentLocale().longDayName(day);
        }
    }
    return text;
}

std::string FormatMonthList(unsigned monthMask) {
    std::string text;
    for (int month = 1; month <= 12; ++month) {
        // Mask 0b101 gives "1, 3"; bits above bit 11 are ignored.
        if (monthMask & (1u << (month - 1))) {
            text += (text.empty() ? "" : kSeparator) + std::to_string(month);
        }
    }
    return text;
}

int CompareTextIgnoreCase(std::string_view left, std::string_view right) {
    return clampToSign(platform::currentLocale().compareIgnoreCase(left, right));
}

int CompareTextWithCase(std::string_view left, std::string_view right) {
    return clampToSign(platform::currentLocale().compareWithCase(left, right));
}

}  // namespace zantrel::scheduler
