/*
 * Parses a duration of the form P, date components, optional T, time components into whole
 * seconds, scanning the text once and adding each number-and-unit pair to a running total.
 */
#include "DurationText.h"

#include <cstdint>

namespace zantrel::taskservice {

std::optional<std::chrono::seconds> parseDuration(std::string_view text) {
    // At least "P", one digit and one unit are needed, so "P" and "PT" alone are rejected.
    if (text.size() < 3 || text[0] != 'P') {
        return std::nullopt;
    }
    std::int64_t total = 0;
    bool inTime = false;
    bool sawNumber = false;
    std::int64_t number = 0;
    bool haveDigits = false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            // The check runs before each new digit, so a number tops out near 1,000,000,009; even
            // times a year of seconds (31,536,000) that stays well inside int64.
            if (number > 100000000) {
                return std::nullopt;
            }
            number = number * 10 + (c - '0');
            haveDigits = true;
            continue;
        }
        if (c == 'T') {
            // "T" may appear only once, and not while a number still waits for its unit ("P1T").
            if (inTime || haveDigits) {
                return std::nullopt;
            }
            inTime = true;
            continue;
        }
        if (!haveDigits) {
            return std::nullopt;
        }
        std::int64_t unit = 0;
        // The letter M means 30 days before "T" and 60 seconds after it: "P1M" gives 2,592,000 and
        // "PT1M" gives 60.
        if (!inTime) {
            switch (c) {
                case 'Y':
                    unit = 365 * 86400;
                    break;
                case 'M':
                    unit = 30 * 86400;
                    break;
                case 'W':
                    unit = 7 * 86400;
                    break;
                case 'D':
                    unit = 86400;
                    break;
                default:
                    return std::nullopt;
            }
        } else {
            switch (c) {
                case 'H':
                    unit = 3600;
                    break;
                case 'M':
                    unit = 60;
                    break;
                case 'S':
                    unit = 1;
                    break;
                default:
                    return std::nullopt;
            }
        }
        total += number * unit;
        number = 0;
        haveDigits = false;
        sawNumber = true;
    }
    // A trailing number without a unit ("PT5") and a text with no component both give nullopt.
    if (haveDigits || !sawNumber) {
        return std::nullopt;
    }
    return std::chrono::seconds{total};
}

}  // namespace zantrel::taskservice
