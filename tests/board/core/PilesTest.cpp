// Accept rules, the queries on piles, tableau spacing, the waste fan, the reachable
// stock cards and the stock's draw and recycle.

#include <gtest/gtest.h>

#include "CoreTestSupport.hpp"
#include "board/core/StackLayout.hpp"

namespace board {
namespace {

using coretest::Layout;
using coretest::Position;
using coretest::Settle;
using coretest::StartGame;

using coretest::C;

TEST(Piles, AcceptRules) {
    Layout l;
    l.tableau[0] = {C(0, 12)};  // king of suit 0
    l.tableau[1] = {C(1, 12)};  // king of suit 1
    l.foundations[0] = {C(0, 0)};
    Game g = StartGame(Position(l));
    const Piles& p = g.piles();
    struct Case {
        PileId pile;
        int card;
        bool takes;
    } cases[] = {
        {Tableau(6), C(0, 12), true},
        {Tableau(6), C(1, 12), true},   // an empty pile takes either king
        {Tableau(6), C(1, 11), false},  // and nothing else
        {Tableau(0), C(1, 11), true},
        {Tableau(0), C(3, 11), true},  // red queen on a black king
        {Tableau(0), C(2, 11), false},
        {Tableau(1), C(1, 11), false},  // not the same colour
        {Tableau(1), C(0, 11), true},
        {Tableau(0), C(1, 10), false},  // exactly one lower
        {Foundation(1), C(2, 0), true},
        {Foundation(1), C(2, 1), false},  // an empty foundation takes any ace only
        {Foundation(0), C(0, 1), true},
        {Foundation(0), C(1, 1), false},  // the two goes on its own ace
        {kWaste, C(0, 1), false},
        {kStock, C(0, 1), false},
    };
    for (auto c : cases)
        EXPECT_EQ(p.PokerAvailable(c.pile, static_cast<CardId>(c.card)), c.takes)
            << "pile " << int(c.pile) << " card " << c.card;
}

TEST(Piles, NextPokersAndSamePoker) {
    Layout l;
    l.tableau[2] = {-C(0, 3), C(1, 9), C(0, 8), C(3, 7)};
    Game g = StartGame(Position(l));
    const Piles& p = g.piles();
    EXPECT_EQ(p.NextPokers(Tableau(2), C(0, 8)), (CardList{C(0, 8), C(3, 7)}));
    EXPECT_EQ(p.NextPokers(Tableau(2), C(3, 7)), (CardList{C(3, 7)}));
    EXPECT_TRUE(p.NextPokers(Tableau(1), C(3, 7)).Empty());
    EXPECT_TRUE(p.SamePoker(Tableau(2), C(1, 7)));   // same colour and rank as the top
    EXPECT_FALSE(p.SamePoker(Tableau(2), C(0, 7)));  // other colour
    EXPECT_FALSE(p.SamePoker(Tableau(3), C(3, 7)));  // empty pile
}

TEST(StackLayoutTest, TableauSpacing) {
    EXPECT_EQ(StackLayout::UpdateSize(0, 0, 600), 80);
    EXPECT_EQ(StackLayout::UpdateSize(6, 1, 600), 80);
    EXPECT_EQ(StackLayout::UpdateSize(6, 1, 100), 30);  // no room left below the face-down cards
    EXPECT_EQ(StackLayout::UpdateSize(6, 13, 600), 35);
    EXPECT_EQ(StackLayout::UpdateSize(6, 13, 400), 30);
    EXPECT_EQ(StackLayout::UpdateSize(0, 3, 10000), 80);
    EXPECT_EQ(StackLayout::SafetyZone(-500), 0);

    Layout l;
    l.tableau[0] = {-1, -2, -3, -4, -5, -6, 13 + 13};  // 6 face down, a king of suit 1 face up
    Game g = StartGame(Position(l));
    auto slots = StackLayout::NormalSlots(g.piles(), Tableau(0), 600);
    EXPECT_EQ(slots.back(), -180);
}

TEST(StackLayoutTest, WasteFan) {
    EXPECT_EQ(StackLayout::FanSlots(5), (std::vector<float>{-50, -50, -50, 0, 50}));
    EXPECT_EQ(StackLayout::FanSlots(2), (std::vector<float>{0, 50}));
    EXPECT_EQ(StackLayout::FanSlots(1), (std::vector<float>{50}));
}

TEST(Piles, SlitAndNextHandPokers) {
    CardList a{1, 2, 3, 4, 5, 6, 7};  // 7 on top
    EXPECT_EQ(SlitPokers(a), (CardList{5, 2, 1}));

    Layout l;
    l.fill_stock = false;
    l.tableau = {{C(0, 12)}, {C(1, 12)}, {C(2, 12)}, {C(3, 12)}, {}, {}, {}};
    std::vector<int> rest;
    for (int n = 1; n <= 52; ++n)
        if (PokerRank(n) != 12) rest.push_back(n);
    l.waste.assign(rest.begin(), rest.begin() + 3);  // 1, 2, 3
    l.stock.assign(rest.begin() + 3, rest.end());
    Piles p = StartGame(Position(l)).piles();

    CardList one = p.NextHandPokers(false);
    ASSERT_EQ(one.Size(), 48u);
    EXPECT_EQ(one[0], p[kStock][0]);
    EXPECT_EQ(one[45], 1);  // then the waste, bottom first
    EXPECT_EQ(one[47], 3);

    CardList stock = p[kStock];
    CardList after_recycle = stock;
    for (int n : {3, 2, 1}) after_recycle.PushBack(static_cast<CardId>(n));
    CardList expect = SlitPokers(stock);
    for (CardId c : SlitPokers(after_recycle)) expect.PushBack(c);
    EXPECT_EQ(p.NextHandPokers(true), expect);

    // With fewer than two waste cards the stock alone is looked at twice.
    p[kStock].PushBack(p[kWaste][0]);
    p[kWaste].Resize(0);
    CardList twice = SlitPokers(p[kStock]);
    for (CardId c : SlitPokers(p[kStock])) twice.PushBack(c);
    EXPECT_EQ(p.NextHandPokers(true), twice);
}

TEST(Stock, DrawThreeFromTwoAndTheRecycleOrder) {
    Layout l;
    l.fill_stock = false;
    l.three = true;
    // Two cards in the stock, the rest laid on the tableau face down under a king.
    std::vector<int> all;
    for (int n = 1; n <= 52; ++n)
        if (n != 5 && n != 9) all.push_back(n);
    for (std::size_t i = 0; i < all.size(); ++i) l.tableau[i % 7].push_back(-all[i]);
    for (auto& t : l.tableau) t.back() = -t.back();  // tops face up
    l.stock = {5, 9};                                // 9 on top
    Game g = StartGame(Position(l));

    Effects fx = g.apply(Move::Tap(kStock));
    ASSERT_TRUE(fx.accepted);
    EXPECT_EQ(g.piles()[kWaste], (CardList{9, 5}));  // 9 leaves first, 5 ends on top
    EXPECT_TRUE(g.piles()[kStock].Empty());
    EXPECT_EQ(fx.Count(EffectKind::Moved), 2);

    Settle(g);
    fx = g.apply(Move::Tap(kStock));  // the empty stock: recycle
    ASSERT_TRUE(fx.accepted);
    EXPECT_TRUE(fx.Has(EffectKind::Recycled));
    EXPECT_TRUE(g.piles()[kWaste].Empty());
    EXPECT_EQ(g.piles()[kStock], (CardList{5, 9}));  // the waste's bottom card is the stock's top
    EXPECT_FALSE(g.piles().FaceUp(9));
    EXPECT_EQ(g.CheckInvariant(), "");
}

}  // namespace
}  // namespace board
