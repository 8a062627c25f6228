// The collect sounds the core calls for, and the token boxes: flights into the icon, the
// label following them, the box out until the last flight ends.

#include "CounterFixture.hpp"

namespace countertest {
namespace {

using board::coretest::C;
using board::coretest::Layout;
using board::coretest::Position;

TEST_F(CounterBoard, FifteenFoundationMovesPlayCollectSoundsOneToFourteenThenOne) {
    Layout l;
    for (int r = 12; r >= 0; --r) l.tableau[0].push_back(C(0, r));  // spades, ace on top
    l.tableau[1] = {C(1, 1), C(1, 0)};
    Deal(Position(l));
    auto tap_top = [&](board::PileId p) {
        board::coretest::Settle(*game);
        driver->Forward(game->apply(board::Move::Tap(p, game->piles()[p].Top())));
    };
    for (int i = 0; i < 13; ++i) tap_top(board::Tableau(0));
    tap_top(board::Tableau(1));
    tap_top(board::Tableau(1));
    std::vector<std::string> want;
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 1})
        want.push_back("collect_a_card_" + std::to_string(n));
    EXPECT_EQ(sounds, want);
}

TEST_F(CounterBoard, BoxStaysOutUntilTheLastOfTwoFlightsEnds) {
    harness.App().SetFixedStep(0.05);
    Layout l;
    l.tableau[0] = {C(0, 0)};
    Deal(Position(l));
    mx::Node* box = puzzle->node();
    mx::Label* label = box->Find("label")->GetComponent<mx::Label>();
    mx::Node* card = mx::Node::Create("card", board);
    card->position = {-300, -500, 0};
    mx::Node* first = mx::Node::Create("play_poker_puzzle", card);
    mx::Node* second = mx::Node::Create("play_poker_puzzle", card);
    auto box_x = [box] { return box->AnchoredPosition().x; };

    const double t0 = mx::Time::GameTime();
    auto until = [&](double t) { harness.Seconds(t - mx::Time::GameTime()); };

    EXPECT_TRUE(ActivitySystem::HandOver(board, first, board::TokenKind::Puzzle));
    EXPECT_EQ(first->Parent(), board) << "flies under the board";
    EXPECT_NEAR(first->WorldPosition().x, card->WorldPosition().x, 0.01f) << "from where it was";
    EXPECT_EQ(label->GetText(), "x0");
    until(t0 + 0.3);
    const double t1 = mx::Time::GameTime();
    EXPECT_TRUE(ActivitySystem::HandOver(board, second, board::TokenKind::Puzzle));
    EXPECT_EQ(label->GetText(), "x0") << "the count before this token";
    EXPECT_NEAR(box_x(), ActivitySystem::kOutX, 0.5f);

    until(t0 + 1.1);  // the first token is in, the second on its way
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_TRUE(second->ActiveSelf());
    EXPECT_EQ(label->GetText(), "x1");
    mx::Vec3 icon = box->Find("icon")->WorldPosition();
    EXPECT_NEAR(first->WorldPosition().x, icon.x, 1.f);
    EXPECT_NEAR(first->WorldPosition().y, icon.y, 1.f);
    until(t1 + 1.1);
    EXPECT_EQ(label->GetText(), "x2");
    EXPECT_EQ(sounds, (std::vector<std::string>{"collect_item", "collect_item"}));

    until(t0 + 1.9);  // the first flight has ended, the second has not
    EXPECT_TRUE(puzzle->Running());
    EXPECT_NEAR(box_x(), ActivitySystem::kOutX, 0.5f);
    until(t1 + 1.85);  // the last flight ended: the box steps in, then leaves
    EXPECT_FALSE(puzzle->Running());
    EXPECT_LT(box_x(), ActivitySystem::kOutX);
    harness.Seconds(0.4);
    EXPECT_NEAR(box_x(), ActivitySystem::kAwayX, 0.5f);
    EXPECT_EQ(puzzle->RewardNumber(), 2);
    EXPECT_NEAR(battle->node()->AnchoredPosition().x, ActivitySystem::kAwayX, 0.5f)
        << "the other box stays away";
}

}  // namespace
}  // namespace countertest
