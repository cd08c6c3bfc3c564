#pragma once

#include <string>

#include "TimeTypes.h"

namespace zantrel::taskservice {

// A time zone of the system's zone database: the process's local zone or a named one
// ("Europe/Berlin"). Conversions of a named zone briefly switch the process's TZ under a
// lock and restore it, so they are safe between threads of this library.
class TimeZone {
  public:
    // The process's local zone (TZ, else /etc/localtime).
    static TimeZone local();
    // A named zone; throws PlatformError (InvalidArgument) when the database lacks it.
    static TimeZone named(const std::string& name);

    const std::string& name() const { return name_; }

    // The wall-clock time at `point`.
    LocalDateTime toLocal(TimePoint point) const;
    // Seconds east of UTC at `point`.
    long offsetAt(TimePoint point) const;
    // The moment a wall-clock time names. A time skipped by a daylight-saving change
    // gives the first valid moment after it (the change itself); a time that occurs
    // twice gives its first occurrence.
    TimePoint resolve(const LocalDateTime& local) const;

  private:
    explicit TimeZone(std::string name) : name_(std::move(name)) {}
    std::string name_;  // empty: the process's local zone
};

}  // namespace zantrel::taskservice
