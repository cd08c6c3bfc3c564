#pragma once

#include <stdexcept>

namespace zantrel::scheduler {

// Scheduler-level failures of the access layer (no service, list index out of range).
class ESchedulerError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Task item failures (not activated, duplicate name).
class ETaskError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Trigger collection failures (index out of range).
class ETriggerError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace zantrel::scheduler
