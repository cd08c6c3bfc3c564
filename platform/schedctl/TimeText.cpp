/*
 * Writes and reads the local time text schedctl shows and accepts; parsing defers to the store's
 * boundary parser and date checks, so schedctl accepts what those accept, with no offset.
 */
#include "TimeText.h"

#include <cstdio>

#include "DateTimeText.h"
#include "PlatformError.h"

namespace zantrel::schedctl {

std::string formatLocalTime(const std::optional<taskservice::SystemTime>& time) {
    if (!time) {
        return "-";
    }
    char text[48];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u", time->wYear, time->wMonth,
                  time->wDay, time->wHour, time->wMinute, time->wSecond);
    return text;
}

taskservice::SystemTime parseLocalTime(std::string_view text) {
    std::string full(text);
    // Only a 10-character text, a date alone, gets midnight appended; any other length goes to
    // parseBoundary unchanged.
    if (full.size() == 10) {
        full += "T00:00:00";
    }
    auto boundary = taskservice::parseBoundary(full);
    // Refused when parseBoundary cannot read the text, when it reports an offset, or when the date
    // and time do not exist, such as day 31 in a 30-day month.
    if (!boundary || boundary->offsetSeconds ||
        !taskservice::isValidLocalDateTime(boundary->dateTime)) {
        throw platform::PlatformError(
            platform::ErrorCode::InvalidArgument,
            "\"" + std::string(text) + "\" is not a local time YYYY-MM-DDTHH:MM:SS");
    }
    return taskservice::toSystemTime(boundary->dateTime);
}

}  // namespace zantrel::schedctl
