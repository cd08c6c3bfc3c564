#pragma once

#include "TimeTypes.h"

namespace zantrel::taskservice {

// Where "now" comes from; tests pass a fixed one.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
};

// The system's real-time clock.
class SystemClock : public Clock {
  public:
    TimePoint now() const override;
};

}  // namespace zantrel::taskservice
