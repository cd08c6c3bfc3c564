/*
 * Answers the scheduler layer's platform questions. The major operating system version is read
 * from the override variable on every call, and is the fixed 10 when the variable is unset or
 * empty. IsVistaOrLater tells from that version whether the newer scheduler generation is in use.
 * IsUserAdmin tells whether the effective user is root.
 */
#include "SystemInfo.h"

#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <string_view>

#include "PlatformError.h"

namespace zantrel::scheduler {
namespace {

constexpr int kReportedMajorVersion = 10;

// "major" or "major.minor[.more]" with decimal numbers.
bool isVersionNumber(std::string_view text) {
    if (text.empty() || text.front() == '.' || text.back() == '.') {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        if (!digit && !(text[i] == '.' && text[i - 1] != '.')) {
            return false;
        }
    }
    return true;
}

}  // namespace

int OperatingSystemMajorVersion() {
    const char* value = std::getenv(kOsVersionVariable);
    if (value == nullptr || *value == '\0') {
        return kReportedMajorVersion;
    }
    std::string_view text(value);
    int major = 0;
    // from_chars reads only the leading digits, so "5.1" gives 5 and "10.0" gives 10. The
    // whole-text check next to it turns away "5..1", "5." or "v5". A number too large for int
    // comes back as an error.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), major);
    if (!isVersionNumber(text) || error != std::errc()) {
        throw platform::PlatformError(platform::ErrorCode::InvalidArgument,
                                      std::string(kOsVersionVariable) + "=\"" + value +
                                          "\" is not a version number such as 5.1 or 10.0");
    }
    return major;
}

bool IsVistaOrLater() {
    return OperatingSystemMajorVersion() > 5;
}

bool IsUserAdmin() {
    return ::geteuid() == 0;
}

}  // namespace zantrel::scheduler
