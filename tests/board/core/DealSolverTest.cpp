// The deal solver: the state keys it keeps move by move stay equal to keys worked
// out afresh, and every deal it proves replays its solution to a win through the rules.

#include <gtest/gtest.h>
#include <pthread.h>

#include "CoreTestSupport.hpp"
#include "board/core/DealReplay.hpp"
#include "board/core/DealSolver.hpp"

namespace board {
namespace {

using coretest::ShuffledCards;

TEST(DealSolver, KeptKeysMatchFreshOnesOverRandomPlay) {
    for (bool three : {false, true})
        for (std::uint64_t seed = 1; seed <= 24; ++seed)
            EXPECT_TRUE(DealSolver::KeysHoldOverRandomPlay(ShuffledCards(seed), three, seed * 7 + 3, 400))
                << "seed " << seed << (three ? " draw three" : " draw one");
}

TEST(DealSolver, EveryProofReplaysToAWin) {
    DealSolver solver(100'000);
    for (bool three : {false, true}) {
        int proven = 0;
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            auto cards = ShuffledCards(seed);
            auto outcome = solver.Solve(cards, three);
            if (outcome.result != DealSolver::Result::Solved) continue;
            ++proven;
            auto replay = DealReplay::Replay(cards, three, outcome.solution);
            EXPECT_TRUE(replay.won) << "seed " << seed << ": " << replay.why;
            EXPECT_EQ(replay.recycles, outcome.recycles) << "seed " << seed;
        }
        EXPECT_GT(proven, 0) << (three ? "draw three" : "draw one");
    }
}

// A line cut at the depth bound was not disproved: the answer is "don't know".
TEST(DealSolver, ALineCutAtTheDepthBoundIsUnknownNotUnsolvable) {
    DealSolver full(100'000);
    DealSolver shallow(100'000, 4);
    int checked = 0;
    for (std::uint64_t seed = 1; seed <= 12 && checked < 3; ++seed) {
        auto cards = ShuffledCards(seed);
        if (full.Solve(cards, false).result != DealSolver::Result::Solved) continue;
        ++checked;
        EXPECT_EQ(shallow.Solve(cards, false).result, DealSolver::Result::Unknown) << "seed " << seed;
    }
    EXPECT_GT(checked, 0);
}

// The search keeps its stack on the heap: a worker thread with a 256 KB stack proves the
// same deals, node for node, as the main thread does.
TEST(DealSolver, SolvesOnASmallWorkerStackNodeForNode) {
    struct Job {
        std::vector<int> cards;
        bool three = false;
        DealSolver::Outcome outcome;
    };
    for (bool three : {false, true}) {
        for (std::uint64_t seed : {3u, 8u}) {
            Job job{ShuffledCards(seed), three, {}};
            pthread_attr_t attr;
            ASSERT_EQ(pthread_attr_init(&attr), 0);
            ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
            pthread_t thread;
            auto run = [](void* p) -> void* {
                auto* j = static_cast<Job*>(p);
                j->outcome = DealSolver(200'000).Solve(j->cards, j->three);
                return nullptr;
            };
            ASSERT_EQ(pthread_create(&thread, &attr, run, &job), 0);
            pthread_join(thread, nullptr);
            pthread_attr_destroy(&attr);

            auto here = DealSolver(200'000).Solve(job.cards, three);
            EXPECT_EQ(job.outcome.result, here.result) << "seed " << seed;
            EXPECT_EQ(job.outcome.nodes, here.nodes) << "seed " << seed;
            EXPECT_EQ(job.outcome.solution, here.solution) << "seed " << seed;
        }
    }
}

}  // namespace
}  // namespace board
