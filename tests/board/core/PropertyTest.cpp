// Seeded random games in both draw modes, with random undos: every undo restores
// the piles and faces from before its step, and the board stays sound throughout.

#include <gtest/gtest.h>

#include <vector>

#include "CoreTestSupport.hpp"

namespace board {
namespace {

void PlayRandomGame(std::uint64_t seed, bool three) {
    Game g = coretest::StartGame(coretest::FreshDeal(seed, three), 0, seed);
    SeededRandom pick(seed * 31 + 7);
    std::vector<Piles> before;  // the piles before each step still in the history
    ASSERT_EQ(g.CheckInvariant(), "");
    for (int step = 0; step < 400 && g.phase() == Phase::Playing; ++step) {
        coretest::Settle(g);
        if (!before.empty() && pick.Range(0, 100) < 25) {
            ASSERT_TRUE(g.apply(Move::Undo()).accepted) << "step " << step;
            ASSERT_EQ(g.piles(), before.back()) << "seed " << seed << " step " << step;
            before.pop_back();
        } else {
            MoveList moves = g.legalMoves();
            ASSERT_FALSE(moves.Empty());
            const Move& m = moves[static_cast<std::size_t>(pick.Range(0, static_cast<int>(moves.Size())))];
            Piles prior = g.piles();
            Effects fx = g.apply(m);
            ASSERT_TRUE(fx.accepted) << "a listed move was refused at step " << step;
            if (g.step_buffer_system().HasBuffer())
                before.push_back(prior);
            else
                before.clear();  // the history was cleared (the last card went up)
        }
        ASSERT_EQ(g.CheckInvariant(), "") << "seed " << seed << " step " << step;
        ASSERT_EQ(g.score_system().TotalScore() >= 0, true);
    }
}

TEST(Property, RandomGamesWithUndoKeepTheBoardSound) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        PlayRandomGame(seed, false);
        PlayRandomGame(seed, true);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace board
