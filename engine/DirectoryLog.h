#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace zantrel::engine {

class Report;

// Collects the report lines of one directory so they reach the report as one block;
// errors are pushed out at once so a long retry wait is visible while it lasts.
class DirectoryLog {
  public:
    explicit DirectoryLog(Report& report) : report_(report) {}
    ~DirectoryLog() { flush(); }
    DirectoryLog(const DirectoryLog&) = delete;
    DirectoryLog& operator=(const DirectoryLog&) = delete;

    void add(std::string_view line);
    void addNow(std::string_view line);
    void flush();

  private:
    Report& report_;
    std::mutex mutex_;
    std::string buffer_;
};

}  // namespace zantrel::engine
