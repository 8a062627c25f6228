#pragma once
// Exactly kThreads worker threads on one FIFO queue. Run() queues and returns at once,
// from any thread; a job's exception is caught and logged and frees its thread. Results
// go back to game state only through the Dispatcher. Stopping (or destroying) lets the
// running jobs finish, drops the jobs not started (logged with their count) and joins.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace mx {

class WorkerPool {
public:
    static constexpr int kThreads = 8;
    using Job = std::function<void()>;

    WorkerPool();
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // False (and the job dropped) once the pool is stopping.
    bool Run(Job job);
    // Jobs running now, and queued but not started.
    int RunningCount() const { return running_.load(); }
    std::size_t QueuedCount() const;
    // Blocks until no job is queued or running, at most `limit`; true when the pool is
    // idle (tools, and tests that step a headless app past work handed to the pool,
    // whose virtual clock does not wait for these threads).
    bool WaitIdle(std::chrono::milliseconds limit);
    // How many queued jobs were dropped.
    std::size_t Stop();

private:
    void Work(std::stop_token stop);

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::atomic<int> running_{0};
    std::vector<std::jthread> threads_;
};

}  // namespace mx
