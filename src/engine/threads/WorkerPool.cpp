/*
 * Runs queued jobs on a fixed set of threads. Run adds to the queue and wakes one worker; Work
 * takes the oldest job, runs it unlocked and reports when the pool falls idle. The mutex guards
 * the queue, the stop flag and changes to the running count.
 */
#include "engine/threads/WorkerPool.hpp"

#include <exception>
#include <utility>

#include "engine/Log.hpp"

namespace mx {

WorkerPool::WorkerPool() {
    threads_.reserve(kThreads);
    // The threads use the other members at once, which works because threads_ is declared last and
    // so is built after them.
    for (int i = 0; i < kThreads; ++i) threads_.emplace_back([this](std::stop_token stop) { Work(stop); });
}

WorkerPool::~WorkerPool() {
    Stop();
}

bool WorkerPool::Run(Job job) {
    if (!job) return false;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

std::size_t WorkerPool::QueuedCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

bool WorkerPool::WaitIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, limit, [this] { return queue_.empty() && running_.load() == 0; });
}

std::size_t WorkerPool::Stop() {
    std::size_t dropped = 0;
    {
        std::lock_guard lock(mutex_);
        // A repeated call, such as the destructor's after an explicit Stop, ends here.
        if (stopping_ && threads_.empty()) return 0;
        stopping_ = true;
        dropped = queue_.size();
        queue_.clear();
    }
    // Must come before the join: an idle worker sleeps until its token is stopped.
    for (auto& t : threads_) t.request_stop();
    wake_.notify_all();
    idle_.notify_all();
    threads_.clear();  // joins
    if (dropped) log::Warningf("[Threads] {} queued job(s) dropped at shutdown", dropped);
    return dropped;
}

void WorkerPool::Work(std::stop_token stop) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, stop, [this] { return !queue_.empty(); });
            // A stop wins over waiting jobs, and the wait can also return with the queue still
            // empty.
            if (stop.stop_requested() || queue_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            // Counted under the same lock as the removal, so WaitIdle can't miss a job just taken.
            running_.fetch_add(1);
        }
        try {
            job();
        } catch (const std::exception& e) {
            log::Errorf("[Threads] a job failed: {}", e.what());
        } catch (...) {
            log::Error("[Threads] a job failed with an unknown exception");
        }
        {
            // Under the lock, so a waiter never sees an empty queue and no job running
            // while a job is between the two.
            std::lock_guard lock(mutex_);
            running_.fetch_sub(1);
            if (queue_.empty() && running_.load() == 0) idle_.notify_all();
        }
    }
}

}  // namespace mx
