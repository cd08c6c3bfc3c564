#pragma once

#include <string>

namespace zantrel::taskservice {

enum class LockMode { Shared, Exclusive };

// Holds an advisory lock (flock) on the store's lock file until destroyed: readers share
// it, writers take it alone, across processes.
class StoreLock {
  public:
    StoreLock(const std::string& lockFile, LockMode mode);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

  private:
    int fd_ = -1;
};

}  // namespace zantrel::taskservice
