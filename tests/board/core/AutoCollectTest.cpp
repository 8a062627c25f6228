// Fast mode's safe cards and its collect steps, and the end-of-deal collection.

#include <gtest/gtest.h>

#include "CoreTestSupport.hpp"

namespace board {
namespace {

using coretest::Layout;
using coretest::Position;
using coretest::Settle;
using coretest::StartGame;

using coretest::C;
constexpr PileId kNone = Game::kNoPile;

// Foundations topped by 2s and 3s (suit 0 by its black 3), a black 4 of suit 0 on a
// face-up red 5, a red 3 as the first face-up card of another pile, and the other
// black 4 somewhere off the tableau tops.
Layout BlackFour(bool only_face_up) {
    Layout l;
    l.foundations[0] = {C(0, 0), C(0, 1), C(0, 2)};
    l.foundations[1] = {C(1, 0), C(1, 1)};
    l.foundations[2] = {C(2, 0), C(2, 1)};
    l.foundations[3] = {C(3, 0), C(3, 1)};
    if (only_face_up)
        l.tableau[0] = {-C(1, 4), C(0, 3)};
    else
        l.tableau[0] = {-C(2, 9), C(1, 4), C(0, 3)};
    l.tableau[1] = {-C(2, 10), C(3, 2), C(2, 12)};  // red 3 first face up (under a king here)
    return l;
}

TEST(FastCollect, SafeCardRule) {
    struct Case {
        const char* what;
        Layout layout;
        PileId pile;
        bool safe;
    };
    std::vector<Case> cases;
    cases.push_back({"black 4 wanted by a red 3", BlackFour(false), Tableau(0), false});
    cases.push_back({"black 4 that uncovers a card", BlackFour(true), Tableau(0), true});
    {
        Layout l = BlackFour(false);
        l.tableau[2] = {C(2, 3)};  // the other black 4 free on the tableau
        cases.push_back({"both black 4s free", l, Tableau(0), true});
    }
    {
        Layout l;
        l.foundations[0] = {C(0, 0)};  // the ace of suit 0 alone: m = 0
        l.tableau[0] = {-C(3, 12), C(0, 1)};
        l.tableau[1] = {-C(2, 12), C(1, 0)};
        cases.push_back({"deuce with one ace up", l, Tableau(0), true});
        cases.push_back({"another ace with one ace up", l, Tableau(1), true});
    }
    {
        Layout l;
        cases.push_back({"no foundation card: nothing is safe", l, Tableau(0), false});
        l.tableau[0] = {C(1, 0)};
        cases.push_back({"the first ace is the player's", l, Tableau(0), false});
    }
    {
        Layout l;
        for (int s = 0; s < 4; ++s) l.foundations[static_cast<std::size_t>(s)] = {C(s, 0)};
        l.foundations[1].push_back(C(1, 1));
        l.foundations[1].push_back(C(1, 2));
        l.foundations[1].push_back(C(1, 3));  // red 4 up, m = 0
        l.tableau[0] = {-C(2, 12), C(1, 4)};  // red 5: 4 above m
        cases.push_back({"too far above the lowest foundation", l, Tableau(0), false});
    }
    {
        Layout l = BlackFour(false);
        l.waste = {C(0, 3)};        // the black 4 in the waste
        l.tableau[0] = {C(3, 12)};  // no pile takes it, although a red 3 wants it
        cases.push_back({"waste card no pile takes", l, kWaste, true});
        l.tableau[0] = {-C(2, 9), C(1, 4)};  // a red 5 takes it and the red 3 wants it
        cases.push_back({"waste card a pile takes and a card wants", l, kWaste, false});
    }
    for (const Case& c : cases) {
        Game g = StartGame(Position(c.layout));
        EXPECT_EQ(g.SafeFoundation(c.pile) != kNone, c.safe) << c.what;
    }
}

TEST(FastCollect, EachCardIsItsOwnStepWithRecordsInOrder) {
    Layout l;
    l.foundations[0] = {C(0, 0)};
    l.tableau[0] = {-C(3, 12), C(0, 1)};
    l.tableau[1] = {-C(2, 12), C(0, 2)};
    l.tableau[2] = {-C(1, 12), C(3, 11)};  // a face-down card stays: no auto-finish
    l.waste = {C(0, 3)};
    Game g = StartGame(Position(l));
    EXPECT_EQ(g.FastCollect(), 3);
    const StepBufferSystem& h = g.step_buffer_system();
    ASSERT_EQ(h.Size(), 3u + 4u + 4u);  // waste card: no uncovered card
    EXPECT_EQ(h.At(0).kind, BufferKind::UserStepBuffer);
    EXPECT_EQ(h.At(1), StepBuffer::AppendScore(static_cast<CardId>(C(0, 1)), 10));
    EXPECT_EQ(h.At(2), StepBuffer::Stack(static_cast<CardId>(C(0, 1)), Tableau(0), Foundation(0)));
    EXPECT_EQ(h.At(3), StepBuffer::OpenPoker(static_cast<CardId>(C(3, 12))));
    EXPECT_EQ(h.Top(), StepBuffer::Stack(static_cast<CardId>(C(0, 3)), kWaste, Foundation(0)));
    EXPECT_EQ(h.At(h.Size() - 2), StepBuffer::AppendScore(static_cast<CardId>(C(0, 3)), 15));

    Settle(g);
    EXPECT_EQ(g.score_system().TotalScore(), 35);
    ASSERT_TRUE(g.apply(Move::Undo()).accepted);  // only the last card comes back
    Settle(g);
    EXPECT_EQ(g.score_system().TotalScore(), 20);
    EXPECT_EQ(g.piles()[kWaste].Top(), C(0, 3));
    EXPECT_EQ(g.piles()[Foundation(0)].Top(), C(0, 2));
}

TEST(FastCollect, CardHeldByADragWaits) {
    Layout l;
    l.foundations[0] = {C(0, 0)};
    l.tableau[0] = {-C(3, 12), C(0, 1)};
    Game g = StartGame(Position(l));
    ASSERT_TRUE(g.BeginDrag(Tableau(0), static_cast<CardId>(C(0, 1))).accepted);
    EXPECT_EQ(g.SafeFoundation(Tableau(0)), kNone);
    EXPECT_EQ(g.FastCollect(), 0);
    g.CancelDrag(Tableau(0));
    EXPECT_EQ(g.FastCollect(), 1);
}

// All tableau cards face up; 12 cards on the tableau, 8 in the waste and stock, the rest
// of each suit up to its 8 already home.
Layout EndCollectLayout() {
    Layout l;
    l.fill_stock = false;
    for (int s = 0; s < 4; ++s)
        for (int r = 0; r < 8; ++r) l.foundations[static_cast<std::size_t>(s)].push_back(C(s, r));
    l.tableau[0] = {C(0, 12), C(1, 11), C(0, 10), C(1, 9), C(0, 8)};
    l.tableau[1] = {C(1, 12), C(0, 11), C(1, 10), C(0, 9), C(1, 8)};
    l.tableau[2] = {C(2, 12), C(3, 11)};
    l.waste = {C(2, 8), C(3, 9), C(2, 9)};
    l.stock = {C(3, 8), C(2, 10), C(3, 10), C(2, 11), C(3, 12)};
    return l;
}

TEST(EndCollect, SendsEverythingUpWithItsPoints) {
    Game g = StartGame(Position(EndCollectLayout()));
    ASSERT_TRUE(g.LevelCompleted().accepted);
    int cards = 0;
    while (g.CollectRemaining().accepted) ++cards;
    EXPECT_EQ(cards, 20);
    EXPECT_EQ(g.piles().FoundationCardCount(), 52);
    Settle(g);
    EXPECT_EQ(g.score_system().TotalScore(), 12 * 10 + 8 * 15);
    EXPECT_FALSE(g.step_buffer_system().HasBuffer());
    EXPECT_EQ(g.CheckInvariant(), "");
}

TEST(EndCollect, ItsMovesCountTowardAnEasyDeal) {
    // 20 cards go up in the end collection, a move each: from 31 moves the count passes
    // 50 and the next deal is an easy one; from 30 it ends at 50.
    for (int before : {30, 31}) {
        SCOPED_TRACE(before);
        SolitaireStart start = Position(EndCollectLayout());
        start.play_moves = before;
        Game g = StartGame(start);
        ASSERT_TRUE(g.LevelCompleted().accepted);
        int easy = 0;
        for (Effects fx = g.CollectRemaining(); fx.accepted; fx = g.CollectRemaining())
            easy += fx.Has(EffectKind::LevelEasy) ? 1 : 0;
        EXPECT_EQ(g.moves_system().PlayMoves(), before + 20);
        EXPECT_EQ(easy, before + 20 > 50 ? 1 : 0);
    }
}

}  // namespace
}  // namespace board
