/*
 * Converts between instants and wall-clock times with the C library's localtime_r. Every
 * conversion holds one process-wide mutex, and for a named zone it points TZ at that zone,
 * restoring it afterwards. resolve goes the other way: it tries the offsets found a day either
 * side of the wanted wall time, and binary-searches for the change moment when the time falls in a
 * gap.
 */
#include "TimeZone.h"

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>

#include "PlatformError.h"

namespace zantrel::taskservice {
namespace {

std::mutex& zoneMutex() {
    static std::mutex mutex;
    return mutex;
}

// Holds the zone lock and, for a named zone, points TZ at it until destroyed.
class ZoneScope {
  public:
    // lock_ is declared first, so the lock is taken before TZ is touched. It is also destroyed
    // last, so the destructor restores TZ while still holding the lock.
    explicit ZoneScope(const std::string& name) : lock_(zoneMutex()), named_(!name.empty()) {
        if (named_) {
            if (const char* old = std::getenv("TZ")) {
                saved_ = old;
            }
            ::setenv("TZ", name.c_str(), 1);
        }
        ::tzset();
    }
    // Puts back the earlier TZ, or unsets it when there was none, and re-reads the zone.
    ~ZoneScope() {
        if (named_) {
            if (saved_) {
                ::setenv("TZ", saved_->c_str(), 1);
            } else {
                ::unsetenv("TZ");
            }
            ::tzset();
        }
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

  private:
    std::lock_guard<std::mutex> lock_;
    bool named_;
    std::optional<std::string> saved_;
};

std::tm brokenDown(TimePoint point) {
    std::time_t value = static_cast<std::time_t>(point.time_since_epoch().count());
    std::tm result{};
    ::localtime_r(&value, &result);
    return result;
}

long offsetUnlocked(TimePoint point) {
    // tm_gmtoff is seconds east of UTC at that instant, in whatever zone tzset last loaded.
    return brokenDown(point).tm_gmtoff;
}

LocalDateTime toLocalUnlocked(TimePoint point) {
    std::tm parts = brokenDown(point);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

}  // namespace

TimeZone TimeZone::local() {
    return TimeZone("");
}

TimeZone TimeZone::named(const std::string& name) {
    struct stat info {};
    // Refuses an empty name, any "..", or an absolute path before calling stat. The name must then
    // be a regular file under the zoneinfo directory.
    bool plain = !name.empty() && name.find("..") == std::string::npos && name[0] != '/';
    if (!plain || ::stat(("/usr/share/zoneinfo/" + name).c_str(), &info) != 0 ||
        !S_ISREG(info.st_mode)) {
        throw platform::PlatformError(platform::ErrorCode::InvalidArgument,
                                      "Unknown time zone \"" + name + "\"");
    }
    return TimeZone(name);
}

LocalDateTime TimeZone::toLocal(TimePoint point) const {
    ZoneScope scope(name_);
    return toLocalUnlocked(point);
}

long TimeZone::offsetAt(TimePoint point) const {
    ZoneScope scope(name_);
    return offsetUnlocked(point);
}

TimePoint TimeZone::resolve(const LocalDateTime& local) const {
    ZoneScope scope(name_);
    using std::chrono::seconds;
    const TimePoint wall = asIfUtc(local);
    const auto day = std::chrono::hours{24};
    // Offsets a day either side of the wall time; a single change in that window makes them
    // differ.
    const long before = offsetUnlocked(wall - day);
    const long after = offsetUnlocked(wall + day);
    std::optional<TimePoint> best;
    // Keeps each offset whose result maps back to the same wall time, and the earlier candidate
    // wins. Example: a repeated 02:30 with offsets +7200 before and +3600 after gives 00:30Z and
    // 01:30Z, and 00:30Z is returned.
    for (long offset : {before, after}) {
        TimePoint candidate = wall - seconds{offset};
        if (toLocalUnlocked(candidate) == local && (!best || candidate < *best)) {
            best = candidate;
        }
    }
    if (best) {
        return *best;
    }
    if (before == after) {
        return wall - seconds{before};  // no single change nearby: keep the zone's offset
    }
    // Skipped by a change of offset: the first moment whose offset is no longer the old one.
    TimePoint low = wall - day;
    TimePoint high = wall + day;
    while (high - low > seconds{1}) {
        TimePoint middle = low + (high - low) / 2;
        if (offsetUnlocked(middle) == before) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return high;
}

}  // namespace zantrel::taskservice
