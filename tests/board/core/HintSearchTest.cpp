// The hint search's groups and counts, the no-moves test built on it, and the
// robot's choice among the same groups.

#include <gtest/gtest.h>

#include "CoreTestSupport.hpp"

namespace board {
namespace {

using coretest::Layout;
using coretest::Position;
using coretest::Settle;
using coretest::StartGame;

using coretest::C;

TEST(Hints, LoneKingOntoAnEmptyPileIsNoHint) {
    Layout l;
    l.tableau[2] = {C(0, 12)};
    Game g = StartGame(Position(l));
    EXPECT_EQ(g.HintNumbers(), 0);
}

TEST(Hints, CardFittingTableauAndFoundationIsHintedOnceInGroupTwo) {
    Layout l;
    l.foundations[0] = {C(1, 0), C(1, 1), C(1, 2), C(1, 3), C(1, 4)};  // red 5 up
    l.tableau[0] = {-C(2, 9), C(1, 5)};                                // red 6
    l.tableau[3] = {C(0, 6)};                                          // black 7
    Game g = StartGame(Position(l));
    HintList h = g.hints();
    ASSERT_EQ(h.Size(), 1u);
    EXPECT_EQ(h[0], (Hint{Tableau(0), Foundation(0), static_cast<CardId>(C(1, 5)), 1, 2}));
    EXPECT_TRUE(g.StartNextPokerRunning());
}

TEST(Hints, WasteAceCountsOncePerEmptyFoundation) {
    Layout l;
    l.foundations[1] = {C(3, 0)};
    l.waste = {C(0, 0)};
    Game g = StartGame(Position(l));
    HintList h = g.hints();
    ASSERT_EQ(g.HintNumbers(), 3);
    for (std::size_t i = 0; i < h.Size(); ++i) EXPECT_EQ(h[i].group, 3);
    EXPECT_EQ(h[0].to, Foundation(0));
    EXPECT_EQ(h[1].to, Foundation(2));
    EXPECT_EQ(h[2].to, Foundation(3));
}

TEST(Hints, GroupsComeInOrder) {
    Layout l;
    l.foundations[0] = {C(0, 0), C(0, 1), C(0, 2)};  // black 3 up
    l.foundations[1] = {C(1, 0)};                    // red ace up
    l.tableau[0] = {-C(3, 11), C(2, 3)};             // black 4
    l.tableau[1] = {C(3, 4)};                        // red 5: takes the black 4 (group 1)
    l.tableau[2] = {-C(3, 12), C(1, 1)};             // red 2: goes up (group 2)
    l.tableau[4] = {-C(2, 12), C(3, 1)};             // red 2 under which the black 3 could lie
    l.tableau[5] = {C(1, 3)};                        // red 4: takes the black 3 (group 5)
    l.tableau[6] = {-C(2, 11)};                      // face down only: no part in groups 1, 4, 5
    Game g = StartGame(Position(l));
    HintList h = g.hints();
    std::vector<int> groups;
    for (const Hint& x : h) groups.push_back(x.group);
    EXPECT_TRUE(std::is_sorted(groups.begin(), groups.end()));
    auto has = [&](Hint want) { return std::find(h.begin(), h.end(), want) != h.end(); };
    EXPECT_TRUE(has({Tableau(0), Tableau(1), static_cast<CardId>(C(2, 3)), 1, 1}));
    EXPECT_TRUE(has({Tableau(2), Foundation(1), static_cast<CardId>(C(1, 1)), 1, 2}));
    EXPECT_TRUE(has({Foundation(0), Tableau(5), static_cast<CardId>(C(0, 2)), 1, 5}));
    for (const Hint& x : h) EXPECT_NE(x.from, Tableau(6));
}

TEST(Hints, PartOfARunThatFreesAFoundationCard) {
    Layout l;
    l.foundations[0] = {C(1, 0), C(1, 1), C(1, 2), C(1, 3)};  // red 4 up
    l.tableau[0] = {-C(2, 12), C(1, 4), C(0, 3)};             // red 5 (wanted up), black 4
    l.tableau[1] = {C(3, 4)};                                 // the other red 5 takes the black 4
    Game g = StartGame(Position(l));
    HintList h = g.hints();
    ASSERT_EQ(h.Size(), 1u);
    EXPECT_EQ(h[0], (Hint{Tableau(0), Tableau(1), static_cast<CardId>(C(0, 3)), 1, 4}));
}

// Random games: the no-moves probe finds a move exactly when the full search does.
TEST(Hints, FirstHitAgreesWithTheFullSearch) {
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        for (bool three : {false, true}) {
            Game g = StartGame(coretest::FreshDeal(seed, three), 0, seed);
            SeededRandom pick(seed);
            for (int step = 0; step < 150 && g.Available(); ++step) {
                ASSERT_EQ(g.StartNextPokerRunning(), !g.hints().Empty())
                    << "seed " << seed << " step " << step;
                Settle(g);
                MoveList moves = g.legalMoves();
                if (moves.Empty()) break;
                g.apply(moves[static_cast<std::size_t>(pick.Range(0, static_cast<int>(moves.Size())))]);
            }
        }
    }
}

// Black tops 3..9 of one suit over face-down piles that bury every ace and every red
// card a top could take. `up` puts that suit's ace and 2 on a foundation instead, so
// the black 3 on pile 0 can go up. `buried_rest` puts every other card face down too.
Layout Stuck(bool up, bool buried_rest = false) {
    Layout l;
    l.fill_stock = false;
    std::vector<int> buried, rest;
    for (int n = 1; n <= 52; ++n) {
        if (up && (n == C(0, 0) || n == C(0, 1))) continue;
        bool ace = PokerRank(n) == 0;
        bool red_low = PokerColour(n) == 1 && PokerRank(n) >= 1 && PokerRank(n) <= 7;
        bool top = PokerSuit(n) == 0 && PokerRank(n) >= 2 && PokerRank(n) <= 8;
        if (ace || red_low || (buried_rest && !top))
            buried.push_back(n);
        else if (!top)
            rest.push_back(n);
    }
    for (std::size_t i = 0; i < buried.size(); ++i) l.tableau[i % 7].push_back(-buried[i]);
    for (int t = 0; t < 7; ++t) l.tableau[static_cast<std::size_t>(t)].push_back(C(0, 2 + t));
    if (up) l.foundations[0] = {C(0, 0), C(0, 1)};
    l.waste = rest;
    return l;
}

TEST(NoMoves, AFoundationMoveAloneIsNotStuck) {
    Game stuck = StartGame(Position(Stuck(false)));
    EXPECT_TRUE(stuck.StartRound());
    Game g = StartGame(Position(Stuck(true)));
    EXPECT_FALSE(g.StartRound());
    Effects fx = g.apply(Move::Tap(kStock));
    EXPECT_TRUE(fx.accepted);
    EXPECT_FALSE(fx.Has(EffectKind::Lost));
}

TEST(Robot, PicksTheFirstApplicableCase) {
    auto aces_under_seven = [](int aces) {
        Layout l;
        l.tableau[1] = {};
        for (int s = 0; s < aces; ++s) l.tableau[1].push_back(-C(s, 0));
        l.tableau[1].push_back(C(0, 6));  // black 7
        return l;
    };
    struct Case {
        const char* what;
        Layout layout;
        int robot_case;
    };
    std::vector<Case> cases;
    {
        Layout l;
        l.tableau[0] = {-C(2, 12), C(1, 5)};
        l.tableau[1] = {C(0, 6)};
        cases.push_back({"tableau to tableau", l, 1});
    }
    {
        Layout l;
        l.tableau[0] = {-C(2, 12), C(1, 0)};
        cases.push_back({"tableau to foundation", l, 2});
    }
    {
        Layout l;
        l.waste = {C(1, 0)};
        cases.push_back({"waste to foundation", l, 3});
    }
    {
        Layout l = aces_under_seven(4);
        l.waste = {C(1, 5)};
        cases.push_back({"waste to tableau", l, 4});
    }
    {
        Layout l = aces_under_seven(3);  // the fourth ace lies in the stock
        l.waste = {C(1, 5)};
        cases.push_back({"waste card held back for a draw", l, 7});
    }
    {
        Layout l = aces_under_seven(4);
        l.fill_stock = false;
        for (int n = 1; n <= 52; ++n)
            if (PokerRank(n) != 0 && n != C(0, 6) && n != C(2, 1)) l.waste.push_back(n);
        l.waste.push_back(C(2, 1));  // a black 2 on top fits nowhere
        cases.push_back({"recycle", l, 8});
    }
    cases.push_back({"nothing", Stuck(false, true), 9});
    for (const Case& c : cases)
        EXPECT_EQ(StartGame(Position(c.layout)).robotMove().robot_case, c.robot_case) << c.what;
}

TEST(Robot, FoundationMoveUndoesWithItsPoints) {
    Layout l;
    l.tableau[0] = {-C(2, 12), C(1, 0)};
    Game g = StartGame(Position(l));
    RobotMove m = g.robotMove();
    ASSERT_EQ(m.robot_case, 2);
    Effects fx = g.RobotStep(m);
    ASSERT_TRUE(fx.accepted);
    Settle(g);
    EXPECT_EQ(g.score_system().TotalScore(), 10);
    EXPECT_TRUE(g.piles().FaceUp(static_cast<CardId>(C(2, 12))));
    ASSERT_TRUE(g.apply(Move::Undo()).accepted);
    Settle(g);
    EXPECT_EQ(g.score_system().TotalScore(), 0);
    EXPECT_EQ(g.piles()[Tableau(0)].Top(), C(1, 0));
    EXPECT_FALSE(g.piles().FaceUp(static_cast<CardId>(C(2, 12))));
}

}  // namespace
}  // namespace board
