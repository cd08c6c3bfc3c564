/*
 * Runs posted jobs on a fixed set of threads that share one mutex-guarded stack of jobs: post
 * pushes a job and wakes one sleeper, and each worker pops the newest job and runs it unlocked.
 * The running_ and waiting_ counters let waitIdle tell when all work has drained, and let
 * parallelFor see how many workers are asleep. The destructor sets stopping_ and joins the
 * threads; workers exit only once the queue is empty, so jobs already queued still run.
 */
#include "WorkerPool.h"

#include <atomic>
#include <memory>

namespace zantrel::engine {

WorkerPool::WorkerPool(unsigned threads) {
    // At least one thread is started, so a count of 0 still gets a worker.
    for (unsigned i = 0; i < std::max(1u, threads); ++i) {
        threads_.emplace_back([this] { workLoop(); });
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) {
        thread.join();
    }
}

void WorkerPool::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerPool::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && running_ == 0; });
}

void WorkerPool::workLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++waiting_;
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        --waiting_;
        if (jobs_.empty()) {
            return;  // stopping
        }
        auto job = std::move(jobs_.back());
        jobs_.pop_back();
        ++running_;
        lock.unlock();
        job();
        lock.lock();
        --running_;
        // Checked after each job because a job may post more; idle fires only when nothing is
        // queued or running.
        if (jobs_.empty() && running_ == 0) {
            idle_.notify_all();
        }
    }
}

void WorkerPool::parallelFor(std::size_t count, const std::function<void(std::size_t)>& body) {
    // Only workers that are idle now are asked to help: a helper queued behind busy workers
    // starts late, and a caller waiting for it holds up a worker that could work.
    std::size_t helpers = 0;
    if (count > 1) {
        std::lock_guard lock(mutex_);
        // Helpers are the idle workers not already claimed by queued jobs: 3 asleep with 1 job
        // queued gives 2 helpers. The count is capped at count-1 because the caller takes a share.
        helpers = std::min(count - 1, waiting_ > jobs_.size() ? waiting_ - jobs_.size() : 0);
    }
    if (helpers == 0) {
        for (std::size_t i = 0; i < count; ++i) {
            body(i);
        }
        return;
    }
    struct Shared {
        std::atomic<std::size_t> next{0};
        std::size_t done = 0;
        std::size_t count = 0;
        const std::function<void(std::size_t)>* body = nullptr;
        std::mutex mutex;
        std::condition_variable finished;
        // Late helpers find no index left and never touch `body`, which may be gone.
        void work() {
            for (std::size_t i; (i = next.fetch_add(1)) < count;) {
                (*body)(i);
                std::lock_guard lock(mutex);
                if (++done == count) {
                    finished.notify_all();
                }
            }
        }
    };
    auto shared = std::make_shared<Shared>();
    shared->count = count;
    shared->body = &body;
    for (std::size_t i = 0; i < helpers; ++i) {
        post([shared] { shared->work(); });
    }
    shared->work();
    std::unique_lock lock(shared->mutex);
    shared->finished.wait(lock, [&] { return shared->done == shared->count; });
}

}  // namespace zantrel::engine
