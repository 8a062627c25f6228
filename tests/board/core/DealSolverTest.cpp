// The deal solver: the state keys it keeps move by move stay equal to keys worked
// out afresh, and every deal it proves replays its solution to a win through the rules.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace board
