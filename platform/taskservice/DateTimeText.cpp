/*
 * Reads and writes the text form of trigger boundaries, checking fixed positions and digit runs by
 * hand. parseBoundary takes the date and time, skips any fraction, then an optional zone;
 * formatBoundary writes back only the date and time.
 */
#include "DateTimeText.h"

#include <cstdio>

namespace zantrel::taskservice {
namespace {

// Needs exactly count digits from at; a short text or any non-digit fails, leaving value partly
// built.
bool readDigits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    if (at + count > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

std::optional<BoundaryTime> parseBoundary(std::string_view text) {
    BoundaryTime result;
    LocalDateTime& local = result.dateTime;
    // Separators must sit at positions 4, 7, 10, 13 and 16, and isValidLocalDateTime must accept
    // the fields.
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || !readDigits(text, 0, 4, local.year) ||
        !readDigits(text, 5, 2, local.month) || !readDigits(text, 8, 2, local.day) ||
        !readDigits(text, 11, 2, local.hour) || !readDigits(text, 14, 2, local.minute) ||
        !readDigits(text, 17, 2, local.second) || !isValidLocalDateTime(local)) {
        return std::nullopt;
    }
    std::size_t at = 19;
    // Fraction digits are skipped, not kept; a lone '.' is rejected.
    if (at < text.size() && text[at] == '.') {
        ++at;
        std::size_t digits = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            ++at;
        }
        if (at == digits) {
            return std::nullopt;
        }
    }
    if (at == text.size()) {
        return result;
    }
    if (text[at] == 'Z' && at + 1 == text.size()) {
        result.offsetSeconds = 0;
        return result;
    }
    int hours = 0;
    int minutes = 0;
    // Only "+hh:mm" or "-hh:mm" with hours up to 14: "-05:30" gives -(5 * 3600 + 30 * 60) = -19800
    // seconds.
    if ((text[at] == '+' || text[at] == '-') && text.size() == at + 6 && text[at + 3] == ':' &&
        readDigits(text, at + 1, 2, hours) && readDigits(text, at + 4, 2, minutes) && hours <= 14 &&
        minutes < 60) {
        long offset = hours * 3600L + minutes * 60L;
        result.offsetSeconds = text[at] == '-' ? -offset : offset;
        return result;
    }
    // Any other trailing text, such as "Z" followed by more, fails.
    return std::nullopt;
}

std::string formatBoundary(const LocalDateTime& local) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", local.year, local.month,
                  local.day, local.hour, local.minute, local.second);
    return buffer;
}

}  // namespace zantrel::taskservice
