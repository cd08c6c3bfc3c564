/*
 * Parses optionally signed decimal text into a long long, saturating on overflow, and lets
 * NumberField keep the parsed value only after clamping it to its range.
 */
#include "NumberField.h"

#include <limits>

namespace zantrel::options {

bool parseDecimal(std::string_view text, long long& value) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    constexpr long long kLimit = std::numeric_limits<long long>::max();
    long long magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        int digit = c - '0';
        // Once another digit could overflow, magnitude sticks at kLimit and stays there, since
        // kLimit always exceeds the next bound; "-" then gives minus kLimit.
        magnitude = magnitude > (kLimit - digit) / 10 ? kLimit : magnitude * 10 + digit;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

bool NumberField::readFrom(std::string_view text) {
    long long parsed = 0;
    if (!parseDecimal(text, parsed)) {
        return false;
    }
    // For example, with kDayCountRange the text "5000" parses to 5000 and is stored as 1899.
    value = range.clamp(parsed);
    return true;
}

}  // namespace zantrel::options
