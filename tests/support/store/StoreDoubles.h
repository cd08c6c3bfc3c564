#pragma once

#include <string>
#include <vector>

#include "Clock.h"
#include "PasswordChecker.h"
#include "TaskRunner.h"
#include "TimeTypes.h"

// Stand-ins for what store tests are not about: the time, the password check, the service.
namespace zantrel::testing {

class FixedClock : public taskservice::Clock {
  public:
    explicit FixedClock(taskservice::TimePoint now = {}) : now_(now) {}
    taskservice::TimePoint now() const override { return now_; }
    void set(taskservice::TimePoint now) { now_ = now; }

  private:
    taskservice::TimePoint now_;
};

// Accepts exactly one account/password pair; remembers every account and password asked.
class FakePasswords : public taskservice::PasswordChecker {
  public:
    bool check(const std::string& account, const std::string& password) const override;

    std::string goodAccount = "alice";
    std::string goodPassword = "s3cret-Pa55";
    mutable std::vector<std::string> asked;  // accounts
    mutable std::vector<std::string> shown;  // passwords
};

// Records Run and Terminate requests instead of reaching a service.
class RecordingRunner : public taskservice::TaskRunner {
  public:
    void run(const std::string& key, const std::string& parameters) override;
    void terminate(const std::string& key) override;

    std::vector<std::string> runs;  // "key|parameters"
    std::vector<std::string> terminations;
};

}  // namespace zantrel::testing
