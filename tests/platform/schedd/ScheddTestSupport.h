#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "StoreDoubles.h"
#include "TaskDefinition.h"
#include "TaskStore.h"
#include "TimeTypes.h"

namespace zantrel::schedd::testing {

// A fresh folder under /tmp, removed with everything in it when the object goes.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

using zantrel::testing::FixedClock;

// A store at `root` in the UTC zone with a fixed clock; passwords are not what it is about.
std::shared_ptr<taskservice::TaskStore> makeStore(const std::string& root,
                                                  std::shared_ptr<FixedClock> clock = nullptr,
                                                  bool localZone = false);

// A UTC moment.
taskservice::TimePoint utc(int year, int month, int day, int hour, int minute, int second = 0);

// A definition whose one action appends a line to `counterFile` through /bin/sh (the test's
// own command), then exits with `exitCode`.
taskservice::TaskDefinition countingTask(const std::string& counterFile, int exitCode = 0);
// Adds a trigger: Daily at `start` ("2030-01-01T09:00:00"), or Time (once) when !daily.
void addTimeTrigger(taskservice::TaskDefinition& definition, const std::string& start, bool daily);
// Registers in the root folder, replacing a task of that name.
void registerTask(const std::shared_ptr<taskservice::TaskStore>& store, const std::string& name,
                  const taskservice::TaskDefinition& definition);
// Lines in the file (0 when missing).
int lineCount(const std::string& file);

// Polls `condition` until it holds (true) or `limit` has passed (false).
bool waitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace zantrel::schedd::testing
