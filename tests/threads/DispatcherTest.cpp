// The main-thread dispatcher and the worker pool: order, delays, failures, shutdown, and
// many threads posting while frames pump (this program also runs under ThreadSanitizer).

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/App.hpp"
#include "engine/threads/Dispatcher.hpp"
#include "engine/threads/WorkerPool.hpp"

namespace {

// A pump runs only what was queued when it began. Action 2 posts action 4 while 3 is still
// waiting, yet 4 must not run until the second pump; otherwise an action that reposts itself could
// keep one frame from ending.
TEST(Dispatcher, RunsInOrderAndPostsFromAnActionWaitForTheNextPump) {
    mx::Dispatcher d;
    std::vector<int> ran;
    d.Post([&] { ran.push_back(1); });
    d.Post([&] {
        ran.push_back(2);
        d.Post([&] { ran.push_back(4); });
    });
    d.Post([&] { ran.push_back(3); });
    d.Pump(0);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    d.Pump(0);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
}

TEST(Dispatcher, AThrowingActionDropsNothingElseOfItsBatch) {
    mx::Dispatcher d;
    std::vector<int> ran;
    d.Post([&] { ran.push_back(1); });
    d.Post([] { throw std::runtime_error("boom"); });
    d.Post([&] { ran.push_back(3); });
    // This throws an int, not a std::exception, so a handler that catches only the standard type
    // would let it escape from the pump and lose the action filed after it.
    d.PostDelayed([] { throw 7; }, 0);
    d.PostDelayed([&] { ran.push_back(5); }, 0);
    d.Pump(0);  // files the delayed ones at time 0
    d.Pump(0);
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 5}));
}

// The action captures now by reference, so it records the time of the frame that runs it, and the
// minus sign tells the shorter delay from the longer one. Quarter-second steps are exact in
// binary, which lets the test compare doubles for equality: the frame at 10.5 gives -10.5, the
// frame at 12 gives 12.
TEST(Dispatcher, DelaysCountFromTheFrameThatFilesThem) {
    mx::Dispatcher d;
    std::vector<double> at;
    double now = 10;
    d.PostDelayed([&] { at.push_back(now); }, 2);
    d.PostDelayed([&] { at.push_back(-now); }, 0.5);
    now = 10;
    d.Pump(now);  // filed: due at 12 and 10.5
    EXPECT_EQ(d.DelayedCount(), 2u);
    for (now = 10.25; now <= 13; now += 0.25) d.Pump(now);
    EXPECT_EQ(at, (std::vector<double>{-10.5, 12}));
    EXPECT_EQ(d.DelayedCount(), 0u);
}

TEST(Dispatcher, EightThreadsPostingWhileFramesPumpKeepEachThreadsOrder) {
    constexpr int kThreads = 8;
    constexpr int kEach = 10000;
    mx::Dispatcher d;
    // The posters only wrap a push_back in an action; the push itself happens inside Pump on this
    // thread, so these vectors need no lock.
    std::array<std::vector<int>, kThreads> seen;  // main thread only
    std::atomic<int> done{0};
    std::latch go(kThreads);
    std::vector<std::jthread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            // The latch holds every poster until all eight exist, so that their posts really
            // overlap.
            go.arrive_and_wait();
            for (int i = 0; i < kEach; ++i) d.Post([&seen, t, i] { seen[t].push_back(i); });
            done.fetch_add(1);
        });
    }
    int frames = 0;
    // The order of the two tests matters. A poster raises done after its last post, so once done
    // reads 8 nothing more can arrive, and an empty queue read after that means the work is
    // finished.
    while (done.load() < kThreads || d.PendingCount() > 0) {
        d.Pump(frames / 60.0);
        ++frames;
    }
    posters.clear();
    d.Pump(0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kEach)) << "thread " << t;
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST(WorkerPool, RunsEveryJobOnEightThreadsAtMostAndFreesAThrowingJobsThread) {
    mx::WorkerPool pool;
    std::atomic<int> ran{0}, now{0}, most{0};
    std::latch finished(40);
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(pool.Run([&, i] {
            const int n = now.fetch_add(1) + 1;
            int m = most.load();
            // Raises most to n if n is larger. A failed exchange reloads m with the current peak,
            // so the loop ends either by storing n or by finding that another job already stored
            // as much.
            while (n > m && !most.compare_exchange_weak(m, n)) {
            }
            std::this_thread::yield();
            now.fetch_sub(1);
            ran.fetch_add(1);
            finished.count_down();
            // Eight of the 40 jobs throw (0, 5, and so on up to 35). Each does so after its
            // count_down, so the latch still reaches zero and the test cannot hang on a failed
            // job.
            if (i % 5 == 0) throw std::runtime_error("job failed");
        }));
    }
    finished.wait();
    EXPECT_EQ(ran.load(), 40);
    EXPECT_LE(most.load(), mx::WorkerPool::kThreads);
}

TEST(WorkerPool, StopDropsTheJobsNotStartedAndRefusesNewOnes) {
    mx::WorkerPool pool;
    std::atomic<bool> release{false};
    std::latch started(mx::WorkerPool::kThreads);
    std::atomic<int> ran{0};
    for (int i = 0; i < mx::WorkerPool::kThreads; ++i) {
        pool.Run([&] {
            started.count_down();
            while (!release.load()) std::this_thread::yield();
            ran.fetch_add(1);
        });
    }
    started.wait();  // every thread holds one job
    // Adding 100 instead of 1 makes a wrongly started job stand out in ran, which must end at
    // exactly one per thread.
    for (int i = 0; i < 5; ++i) pool.Run([&] { ran.fetch_add(100); });
    EXPECT_EQ(pool.QueuedCount(), 5u);
    // The held jobs spin until release is set, and the check of ran right after Stop expects it to
    // have waited for them. The flag therefore comes from a second thread, as this one would
    // otherwise block in Stop for good.
    std::jthread releaser([&] {
        std::this_thread::yield();
        release.store(true);
    });
    EXPECT_EQ(pool.Stop(), 5u);
    EXPECT_EQ(ran.load(), mx::WorkerPool::kThreads);
    EXPECT_FALSE(pool.Run([] {}));
}

TEST(WorkerPool, WaitIdleEndsOnlyWhenNoJobIsQueuedOrRunning) {
    mx::WorkerPool pool;
    EXPECT_TRUE(pool.WaitIdle(std::chrono::milliseconds(0)));
    std::latch release(1);
    std::atomic<int> ran{0};
    for (int i = 0; i < 12; ++i)  // more than there are threads: some wait in the queue
        pool.Run([&] {
            release.wait();
            ran.fetch_add(1);
        });
    // None of the 12 jobs can have finished, being blocked on the latch or still queued, so a zero
    // timeout must report false. The opened latch stays open, so jobs that start later pass
    // straight through.
    EXPECT_FALSE(pool.WaitIdle(std::chrono::milliseconds(0)));
    release.count_down();
    ASSERT_TRUE(pool.WaitIdle(std::chrono::seconds(10)));
    EXPECT_EQ(ran.load(), 12);
    EXPECT_EQ(pool.QueuedCount(), 0u);
    EXPECT_EQ(pool.RunningCount(), 0);
}

TEST(AppDispatcher, WorkersPostIntoTheRunningAppAndNothingAfterItQuits) {
    // The process id keeps test programs running side by side out of each other's data folder.
    const auto dir = std::filesystem::temp_directory_path() / ("mx_threads_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    mx::AppOptions options;
    options.data_dir = dir;
    std::vector<int> ran;
    {
        mx::App app(options);
        ASSERT_TRUE(app.Start());
        std::latch posted(3);
        for (int i = 0; i < 3; ++i) {
            app.Workers()->Run([&ran, &posted, i] {
                auto d = mx::App::MainDispatcher();
                if (d) d->Post([&ran, i] { ran.push_back(i); });
                posted.count_down();
            });
        }
        // Waiting for all three posts before the single Step means one frame has to run them all.
        posted.wait();
        app.Step(1);
        app.Shutdown();
        EXPECT_EQ(mx::App::MainDispatcher(), nullptr);
    }
    // The workers may post in any order, so only the set of values is compared.
    std::sort(ran.begin(), ran.end());
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    std::filesystem::remove_all(dir);
}

}  // namespace
