// The score (delayed, clamped), its label steps, the rising collect sound and the
// event tokens on cards.

#include <gtest/gtest.h>

#include <set>

#include "CoreTestSupport.hpp"
#include "board/core/ActivityBox.hpp"

namespace board {
namespace {

using coretest::Layout;
using coretest::Position;
using coretest::Settle;
using coretest::StartGame;

using coretest::C;

TEST(Score, MovePointsArriveAfterAQuarterSecond) {
    Layout l;
    l.tableau[0] = {-C(2, 5), C(0, 0)};
    Game g = StartGame(Position(l));
    g.apply(Move::Tap(Tableau(0), C(0, 0)));
    EXPECT_EQ(g.score_system().TotalScore(), 0);
    Effects early = g.tick(0.2);
    EXPECT_FALSE(early.Has(EffectKind::ScoreApplied));
    Effects due = g.tick(0.06);
    ASSERT_TRUE(due.Has(EffectKind::ScoreApplied));
    for (const Effect& e : due) {
        if (e.kind == EffectKind::ScoreApplied) {
            EXPECT_EQ(e, (Effect{EffectKind::ScoreApplied, C(0, 0), 0, 0, 10, 10}));
        }
    }
}

TEST(Score, LabelCountsUpByTenthsAndDownByOnes) {
    std::vector<int> up;
    for (int v = 0; v != 100;) up.push_back(v = ScoreSystem::LabelStep(v, 100));
    EXPECT_EQ(std::vector<int>(up.begin(), up.begin() + 6), (std::vector<int>{10, 19, 27, 34, 40, 46}));
    EXPECT_EQ(up.back(), 100);
    EXPECT_EQ(std::vector<int>(up.end() - 3, up.end()), (std::vector<int>{98, 99, 100}));

    std::vector<int> down;
    for (int v = 100; v != 90;) down.push_back(v = ScoreSystem::LabelStep(v, 90));
    EXPECT_EQ(down, (std::vector<int>{99, 98, 97, 96, 95, 94, 93, 92, 91, 90}));
}

TEST(CollectSound, FifteenFoundationMovesRiseThenStartOver) {
    Layout l;
    // Suit 0 from king down to ace in pile 0 (ace on top), the hearts' ace and two in pile 1.
    for (int r = 12; r >= 0; --r) l.tableau[0].push_back(C(0, r));
    l.tableau[1] = {C(1, 1), C(1, 0)};
    Game g = StartGame(Position(l));
    std::vector<int> sounds;
    auto tap_top = [&](PileId p) {
        Settle(g);
        for (const Effect& e : g.apply(Move::Tap(p, g.piles()[p].Top())))
            if (e.kind == EffectKind::CollectSound) sounds.push_back(e.value);
    };
    for (int i = 0; i < 13; ++i) tap_top(Tableau(0));
    tap_top(Tableau(1));
    tap_top(Tableau(1));
    EXPECT_EQ(sounds, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 1}));
    EXPECT_EQ(CollectSoundSystem::SoundKey(14), "collect_a_card_14");
}

TEST(CollectSound, ResetsOnDrawsAndDraggedTableauMovesButNotTappedOnes) {
    Layout l;
    l.tableau[0] = {C(0, 0)};
    l.tableau[1] = {C(0, 1)};
    l.tableau[2] = {C(2, 9)};  // black 10
    l.tableau[3] = {C(1, 8)};  // red 9
    l.tableau[4] = {C(0, 9)};  // black 10
    Game g = StartGame(Position(l));
    auto step = [&](const Move& m) {
        Settle(g);
        EXPECT_TRUE(g.apply(m).accepted);
        return g.collect_sound_system().play_sound;
    };
    EXPECT_EQ(step(Move::Tap(Tableau(0), C(0, 0))), 1);
    EXPECT_EQ(step(Move::Tap(Tableau(3), C(1, 8))), 1);  // a tap between tableau piles keeps the run
    EXPECT_EQ(coretest::PileOfCard(g, C(1, 8)), Tableau(2));
    EXPECT_EQ(step(Move::Drop(Tableau(2), C(1, 8), {Tableau(4)})), 0);  // the same move dragged resets it
    EXPECT_EQ(step(Move::Tap(Tableau(1), C(0, 1))), 1);
    EXPECT_EQ(step(Move::Tap(kStock)), 0);
}

TEST(Tokens, PlacedOnDistinctTableauCardsAndCollectedOnce) {
    SolitaireStart s = coretest::FreshDeal(8);
    s.puzzle_reward_number = 2;
    s.battle_pass_reward_number = 1;
    Game g = StartGame(s, 0, 99);
    std::set<CardId> carriers;
    int puzzle = 0, battle = 0;
    for (int i = 0; i < kTableauCount; ++i)
        for (CardId c : g.piles()[Tableau(i)]) {
            std::uint8_t t = g.Tokens(c);
            if (!t) continue;
            EXPECT_NE(t, 3) << "a card never carries both kinds";
            carriers.insert(c);
            puzzle += (t & 1) != 0;
            battle += (t & 2) != 0;
        }
    EXPECT_EQ(carriers.size(), 3u);
    EXPECT_EQ(puzzle, 2);
    EXPECT_EQ(battle, 1);

    // An ace with a puzzle token: counted when it lands, not again after undo and redo.
    Layout l;
    l.tableau[0] = {-C(2, 5), C(0, 0)};
    SolitaireStart p = Position(l);
    p.puzzle_reward_number = 2;  // the two tableau cards both get one
    Game h = StartGame(p);
    ASSERT_TRUE(h.Tokens(C(0, 0)) & static_cast<int>(TokenKind::Puzzle));
    Effects up = h.apply(Move::Tap(Tableau(0), C(0, 0)));
    EXPECT_EQ(up.Count(EffectKind::TokenCollected), 1);
    EXPECT_EQ(h.reward_number(TokenKind::Puzzle), 1);
    EXPECT_TRUE(h.TokensCollected(C(0, 0)));
    Settle(h);
    h.apply(Move::Undo());
    Settle(h);
    EXPECT_EQ(h.apply(Move::Tap(Tableau(0), C(0, 0))).Count(EffectKind::TokenCollected), 0);
    EXPECT_EQ(h.reward_number(TokenKind::Puzzle), 1);
}

TEST(Tokens, BoxStaysOutUntilTheLastOfTwoFlightsEnds) {
    ActivityBox box;
    EXPECT_EQ(box.BeginFlight(), 0);
    EXPECT_EQ(box.BeginFlight(), 0);  // the second token sets off before the first arrives
    EXPECT_EQ(box.Arrive(), 1);
    EXPECT_EQ(box.Arrive(), 2);
    EXPECT_FALSE(box.EndFlight());  // the first flight's end: the other is still on its way
    EXPECT_TRUE(box.EndFlight());
    EXPECT_EQ(box.label_number, 2);
    EXPECT_TRUE(box.EndFlight());  // a stray end never goes below zero
    EXPECT_EQ(box.reward_running, 0);
}

}  // namespace
}  // namespace board
