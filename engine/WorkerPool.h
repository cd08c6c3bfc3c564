#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zantrel::engine {

// A fixed set of worker threads taking jobs newest first (depth first keeps the queue short).
class WorkerPool {
  public:
    explicit WorkerPool(unsigned threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned size() const { return static_cast<unsigned>(threads_.size()); }
    void post(std::function<void()> job);
    // Blocks until every posted job, and every job those posted, has finished.
    void waitIdle();

    // Runs body(0 .. count-1) on the calling thread and the workers idle at the call;
    // returns when all are done. `body` must not throw.
    void parallelFor(std::size_t count, const std::function<void(std::size_t)>& body);

  private:
    void workLoop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<std::function<void()>> jobs_;
    std::size_t running_ = 0;
    std::size_t waiting_ = 0;  // workers asleep for want of jobs
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace zantrel::engine
