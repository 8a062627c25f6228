// The deal's phases: the deal animation's end, the finish offer, the last card, the
// auto-finish, the reported loss and the result.

#include <gtest/gtest.h>

#include <algorithm>

#include "CoreTestSupport.hpp"

namespace board {
namespace {

using coretest::Layout;
using coretest::Position;
using coretest::Settle;
using coretest::StartGame;

using coretest::C;

TEST(Phase, FreshDealTurnsItsTopsUpWhenPlayBegins) {
    SeededRandom r(3);
    auto g = Game::Start(coretest::FreshDeal(21), {}, r);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->phase(), Phase::Dealing);
    EXPECT_FALSE(g->apply(Move::Tap(kStock)).accepted);  // no input during the deal
    Effects fx = g->StartPlaying();
    EXPECT_EQ(fx.Count(EffectKind::Turned), 7);
    EXPECT_EQ(g->phase(), Phase::Playing);
    EXPECT_EQ(g->CheckInvariant(), "");
    EXPECT_FALSE(g->step_buffer_system().HasBuffer());  // the deal's flips are not undoable
}

TEST(Phase, OfferWhenAllFaceUpWithdrawnByUndo) {
    Layout l;
    l.tableau[0] = {-C(2, 5), C(0, 0)};
    Game g = StartGame(Position(l));
    Effects up = g.apply(Move::Tap(Tableau(0), C(0, 0)));
    EXPECT_EQ(up.Count(EffectKind::AllFaceUp), 1);
    EXPECT_TRUE(g.offer_shown());
    Settle(g);
    Effects undo = g.apply(Move::Undo());
    EXPECT_TRUE(undo.Has(EffectKind::FaceDownAgain));
    EXPECT_FALSE(g.offer_shown());
}

TEST(Phase, LastCardEndsPlayOnceAndTheResultFollows) {
    Layout l;
    l.fill_stock = false;
    for (int s = 0; s < 4; ++s)
        for (int r = 0; r < (s == 3 ? 12 : 13); ++r)
            l.foundations[static_cast<std::size_t>(s)].push_back(C(s, r));
    l.tableau[0] = {C(3, 12)};
    SolitaireStart start = Position(l);
    start.play_moves = 7;
    start.play_scores = 100;
    Game g = StartGame(start);
    g.ResumeTiming();
    g.tick(41.5);  // 42 s, drained 8

    Effects fx = g.apply(Move::Tap(Tableau(0), C(3, 12)));
    EXPECT_TRUE(fx.Has(EffectKind::AllCollected));
    EXPECT_EQ(g.phase(), Phase::Finishing);
    EXPECT_FALSE(g.step_buffer_system().HasBuffer());
    Settle(g);
    EXPECT_FALSE(g.apply(Move::Undo()).accepted);
    EXPECT_FALSE(g.apply(Move::Tap(Foundation(3), C(3, 12))).accepted);

    EXPECT_EQ(g.WinBonus(), 700000 / 42);
    auto result = g.Finish();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result,
              (SolitaireResult{638'000'000'000'000'000, false, true, 8, 42, 100 - 8 + 10 + 700000 / 42}));
    EXPECT_FALSE(g.Finish());  // one result per deal
    EXPECT_EQ(g.phase(), Phase::Won);
}

TEST(Phase, AutoFinishLocksTheBoard) {
    Game g = StartGame(coretest::FreshDeal(6));
    Effects fx = g.LevelCompleted();
    EXPECT_TRUE(fx.accepted);
    EXPECT_EQ(g.phase(), Phase::Finishing);
    EXPECT_TRUE(g.disable_system().Holds("running_completed"));
    EXPECT_TRUE(g.timing_system().timing_running);
}

// Seven black tops 2..8 of suit 0 over face-down piles that bury every ace and every
// red card a top could take; the other cards fit nowhere. `loose` lists the cards
// kept out of the tableau (they go to `rest` instead).
Layout Stuck(std::vector<int>& rest, std::vector<int> loose = {}) {
    Layout l;
    l.fill_stock = false;
    std::vector<int> buried;
    for (int n = 1; n <= 52; ++n) {
        bool ace = PokerRank(n) == 0;
        bool red_low = PokerColour(n) == 1 && PokerRank(n) >= 1 && PokerRank(n) <= 7;
        bool top = PokerSuit(n) == 0 && PokerRank(n) >= 2 && PokerRank(n) <= 8;
        bool out = std::find(loose.begin(), loose.end(), n) != loose.end();
        if (out) continue;
        if (ace || red_low) {
            buried.push_back(n);
        } else if (!top) {
            rest.push_back(n);
        }
    }
    for (std::size_t i = 0; i < buried.size(); ++i) l.tableau[i % 7].push_back(-buried[i]);
    for (int t = 0; t < 7; ++t) l.tableau[static_cast<std::size_t>(t)].push_back(C(0, 2 + t));
    return l;
}

TEST(Phase, StuckRecycleReportsTheLossAndStillRecycles) {
    std::vector<int> rest;
    Layout l = Stuck(rest);
    l.waste = rest;
    Game g = StartGame(Position(l));
    ASSERT_TRUE(g.StartRound()) << "the position should be stuck";
    Effects fx = g.apply(Move::Tap(kStock));
    EXPECT_TRUE(fx.accepted);
    EXPECT_TRUE(fx.Has(EffectKind::Lost));
    EXPECT_TRUE(g.loss_reported());
    EXPECT_EQ(g.Result(), (SolitaireResult{638'000'000'000'000'000, false, false, 0, 0, 0}));
    EXPECT_TRUE(g.piles()[kWaste].Empty());
    EXPECT_EQ(g.phase(), Phase::Playing);  // a rescue may still follow
    EXPECT_FALSE(g.timing_system().timing_running);
}

TEST(Phase, NoMovesTestSeesOnlyReachableStockCards) {
    for (bool three : {false, true}) {
        std::vector<int> rest;
        Layout l = Stuck(rest, {C(0, 0)});
        l.three = three;
        // The ace on top of the stock: a draw of three never leaves it on the waste's top.
        l.stock = rest;
        l.stock.push_back(C(0, 0));
        EXPECT_EQ(StartGame(Position(l)).StartRound(), three);
        // Third from the top it comes up in either mode.
        l.stock = rest;
        l.stock.insert(l.stock.end() - 2, C(0, 0));
        EXPECT_FALSE(StartGame(Position(l)).StartRound());
    }
}

}  // namespace
}  // namespace board
