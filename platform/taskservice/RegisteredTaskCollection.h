#pragma once

#include <string>
#include <vector>

#include "RegisteredTask.h"

namespace zantrel::taskservice {

// IRegisteredTaskCollection: the tasks of one listing, addressed by 1-based index, plus
// the files the listing had to leave out, each with the reason and the file's path.
class RegisteredTaskCollection {
  public:
    RegisteredTaskCollection(std::vector<RegisteredTask> tasks, std::vector<std::string> skipped)
        : tasks_(std::move(tasks)), skipped_(std::move(skipped)) {}

    int count() const { return static_cast<int>(tasks_.size()); }
    // Throws PlatformError InvalidArgument outside 1..count.
    const RegisteredTask& item(int index) const;
    const std::vector<RegisteredTask>& all() const { return tasks_; }
    const std::vector<std::string>& skipped() const { return skipped_; }

  private:
    std::vector<RegisteredTask> tasks_;
    std::vector<std::string> skipped_;
};

}  // namespace zantrel::taskservice
