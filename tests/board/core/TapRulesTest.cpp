// Where a tap sends a card: the fixed pile order, and the taps that do nothing.

#include <gtest/gtest.h>

#include "CoreTestSupport.hpp"

namespace board {
namespace {

using coretest::Layout;
using coretest::PileOfCard;
using coretest::Position;
using coretest::StartGame;

using coretest::C;

TEST(TapRules, FirstAcceptingPileInFixedOrder) {
    struct Case {
        const char* name;
        Layout layout;
        Move tap;
        int card;
        PileId lands;
    };
    std::vector<Case> cases;
    {
        Layout l;  // a red 2 that fits its ace and a black 3
        l.foundations[0] = {C(1, 0)};
        l.tableau[5] = {C(1, 1)};
        l.tableau[1] = {C(0, 2)};
        cases.push_back({"a top card goes to the foundation first", l, Move::Tap(Tableau(5), C(1, 1)),
                         C(1, 1), Foundation(0)});
    }
    {
        Layout l;  // a red 8 under a black 7 fits both black 9s; the first in pile order wins
        l.tableau[6] = {C(1, 7), C(0, 6)};
        l.tableau[2] = {C(2, 8)};
        l.tableau[4] = {C(0, 8)};
        cases.push_back({"a deeper card takes its run to the first tableau pile", l,
                         Move::Tap(Tableau(6), C(1, 7)), C(0, 6), Tableau(2)});
    }
    {
        Layout l;  // a king alone at the bottom of pile 2, piles 0 and 1 empty
        l.tableau[2] = {C(3, 12), C(0, 11)};
        cases.push_back({"a king's pile moves to the first empty pile", l, Move::Tap(Tableau(2), C(3, 12)),
                         C(3, 12), Tableau(0)});
    }
    {
        Layout l;  // a waste ace: foundations in order
        l.foundations[0] = {C(2, 0)};
        l.waste = {C(1, 0)};
        cases.push_back({"a waste ace goes to the first empty foundation", l, Move::Tap(kWaste, C(1, 0)),
                         C(1, 0), Foundation(1)});
    }
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Game g = StartGame(Position(c.layout));
        ASSERT_TRUE(g.apply(c.tap).accepted);
        EXPECT_EQ(PileOfCard(g, c.card), c.lands);
    }
}

TEST(TapRules, TapsThatDoNothing) {
    Layout l;
    l.tableau[0] = {-C(0, 4), C(1, 5)};
    l.waste = {C(2, 3), C(2, 4)};
    l.foundations[1] = {C(3, 0), C(3, 1)};
    SolitaireStart s = Position(l);
    const Move taps[] = {
        Move::Tap(Tableau(0), C(0, 4)),     // face down
        Move::Tap(kWaste, C(2, 3)),         // not the waste's top
        Move::Tap(Foundation(1), C(3, 0)),  // not the foundation's top
    };
    for (const Move& tap : taps) {
        Game g = StartGame(s);
        Piles before = g.piles();
        Effects fx = g.apply(tap);
        EXPECT_FALSE(fx.accepted);
        EXPECT_FALSE(fx.Has(EffectKind::PlaySound));  // no refusal sound, no shake
        EXPECT_FALSE(fx.Has(EffectKind::Refused));
        EXPECT_EQ(g.piles(), before);
        EXPECT_EQ(g.moves_system().PlayMoves(), 0);
    }

    // A face-up card that fits nowhere is refused with a sound and a shake of its run.
    Game g = StartGame(s);
    Effects fx = g.apply(Move::Tap(Tableau(0), C(1, 5)));
    EXPECT_FALSE(fx.accepted);
    EXPECT_EQ(fx.Count(EffectKind::Refused), 1);
    EXPECT_TRUE(fx.Has(EffectKind::PlaySound));
    EXPECT_FALSE(g.disable_system().Available());  // the tap still takes its 0.1 s
}

}  // namespace
}  // namespace board
