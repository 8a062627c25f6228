// The robot on the real board: a move every half second as the core chooses it, undoable
// like the player's; idle polling with nothing to move; one report of a loss at a recycle;
// a held drag waited out; the bounds; removal by a new deal; no board.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "BoardTestSupport.hpp"
#include "board/core/DealReplay.hpp"
#include "board/core/SeededRandom.hpp"
#include "board/view/RobotPlayer.hpp"
#include "board/view/ScoreSystem.hpp"
#include "engine/Node.hpp"
#include "framework/MySceneManager.hpp"

namespace {

using boardtest::BoardTest;
using boardtest::Layout;

constexpr int C(int suit, int rank) {
    return suit * 13 + rank + 1;
}

// Foundations to the fives; on the tableau eights, tens and a king over face-down cards,
// none of which goes anywhere. `waste` holds cards that fit nowhere either.
SolitaireStart Stuck(std::vector<int> waste) {
    std::vector<std::vector<int>> foundations(4);
    for (int s = 0; s < 4; ++s)
        for (int r = 0; r <= 4; ++r) foundations[static_cast<std::size_t>(s)].push_back(C(s, r));
    const int tops[7] = {C(0, 7), C(1, 7), C(2, 7), C(3, 7), C(0, 9), C(1, 9), C(2, 12)};
    std::vector<int> down;
    for (int s = 0; s < 4; ++s)
        for (int r = 5; r <= 12; ++r) {
            const int c = C(s, r);
            if (std::find(std::begin(tops), std::end(tops), c) == std::end(tops) &&
                std::find(waste.begin(), waste.end(), c) == waste.end())
                down.push_back(c);
        }
    std::vector<std::vector<int>> tableau(7);
    for (std::size_t i = 0; i < down.size(); ++i) tableau[i % 7].push_back(-down[i]);
    for (int p = 0; p < 7; ++p) tableau[static_cast<std::size_t>(p)].push_back(tops[p]);
    return Layout(tableau, foundations, waste, /*rest_to_stock=*/false);
}

class RobotTest : public BoardTest {
protected:
    RobotPlayer* AddRobot() {
        auto* r = board_->node()->AddComponent<RobotPlayer>();
        r->on_finished = [this](const RobotPlayer::Report& report) { reports_.push_back(report); };
        return r;
    }
    std::vector<RobotPlayer::Report> reports_;
};

TEST_F(RobotTest, PlaysTheCoresChoiceEveryHalfSecondAndOneUndoTakesItBack) {
    // The two of spades to the foundation: the robot's first move (case 2). The kings stay
    // face down, so the deal goes on.
    StartPlayable(Layout({{-C(1, 12), -C(3, 12), C(0, 1)}}, {{C(0, 0)}}));
    const int score = board_->game()->score_system().TotalScore();
    RobotPlayer* robot = AddRobot();
    // Half a second to settle, half a second to the first move.
    app_.Seconds(0.95);
    EXPECT_EQ(PileOf(C(0, 1)), board::Tableau(0));
    app_.Seconds(0.1);
    EXPECT_EQ(PileOf(C(0, 1)), board::Foundation(0));
    EXPECT_EQ(robot->report().moves, 1);
    EXPECT_EQ(robot->report().refused, 0);
    // Stopped before its next move (a draw), so the undo below meets the robot's move.
    mx::RemoveComponent<RobotPlayer>(board_->node());
    app_.Seconds(0.3);
    EXPECT_EQ(board_->game()->score_system().TotalScore(), score + 10);

    board_->UndoPoker();
    app_.Seconds(0.6);
    EXPECT_EQ(PileOf(C(0, 1)), board::Tableau(0));
    EXPECT_EQ(board_->game()->score_system().TotalScore(), score) << "the card and its points together";
    EXPECT_FALSE(board_->game()->piles().FaceUp(static_cast<board::CardId>(C(3, 12))));
}

TEST_F(RobotTest, WithNothingToMoveItKeepsPolling) {
    StartPlayable(Stuck({}));
    RobotPlayer* robot = AddRobot();
    app_.Seconds(5.2);
    EXPECT_GE(robot->report().idle, 8);
    EXPECT_EQ(robot->report().moves, 0);
    EXPECT_TRUE(reports_.empty()) << "it waits for the deal to end by other means";
    EXPECT_TRUE(results_.empty());
}

TEST_F(RobotTest, ARecycleFoundStuckEndsTheRobotsDealWithOneReport) {
    StartPlayable(Stuck({C(0, 10), C(2, 10)}));  // two black jacks: nowhere to go
    AddRobot();
    ASSERT_TRUE(app_.RunUntil([this] { return !reports_.empty(); }, 30, "the robot to stop"));
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0].outcome, RobotPlayer::Outcome::Lost);
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_FALSE(results_[0].level_completed);
    const auto stock = board_->game()->piles()[board::kStock].Size();
    app_.Seconds(5);
    EXPECT_EQ(results_.size(), 1u) << "no recycling on after the loss";
    EXPECT_EQ(board_->game()->piles()[board::kStock].Size(), stock);
}

TEST_F(RobotTest, ACardInTheHandIsWaitedOut) {
    StartPlayable(Layout({{C(0, 1)}, {C(1, 12)}}, {{C(0, 0)}}));
    PressAndMove(C(1, 12), {0, -120});
    RobotPlayer* robot = AddRobot();
    app_.Seconds(2);
    EXPECT_EQ(robot->report().moves, 0) << "nothing moves while a card is held";
    EXPECT_EQ(PileOf(C(0, 1)), board::Tableau(0));
    Release();
    app_.Seconds(1.5);
    EXPECT_EQ(PileOf(C(0, 1)), board::Foundation(0));
}

TEST_F(RobotTest, ANewDealRemovesItAndWithoutABoardItLeaves) {
    StartPlayable(Stuck({}));
    AddRobot();
    Start(Stuck({}));
    app_.Frames(1);
    EXPECT_EQ(board_->node()->GetComponent<RobotPlayer>(), nullptr);

    mx::Node* loose = mx::Node::Create("loose");
    auto* lost = loose->AddComponent<RobotPlayer>();
    lost->on_finished = [this](const RobotPlayer::Report& r) { reports_.push_back(r); };
    app_.Frames(2);
    EXPECT_EQ(loose->GetComponent<RobotPlayer>(), nullptr);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0].outcome, RobotPlayer::Outcome::NoBoard);
    EXPECT_TRUE(AppHarness::LogContains("lies on no board"));
}

TEST_F(RobotTest, ABoardThatNeverDealsIsGivenUpAfterAMinute) {
    scene_ = MySceneManager::GetDefault()->Navigation<PlayScene>("play_scene.prefab");
    ASSERT_TRUE(scene_);
    board_ = scene_->GetBoard();
    app_.Frames(1);
    AddRobot();
    app_.Seconds(59);
    EXPECT_TRUE(reports_.empty());
    app_.Seconds(1.5);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0].outcome, RobotPlayer::Outcome::NoStart);
}

TEST_F(RobotTest, TheScriptLineNeedsAnOpenPlayScreen) {
    EXPECT_EQ(RobotPlayer::ScriptCommand(), "no play screen with a board is open");
    StartPlayable(Stuck({}));
    EXPECT_EQ(RobotPlayer::ScriptCommand(), "");
    EXPECT_EQ(RobotPlayer::ScriptCommand(), "") << "a second line replaces the robot";
    app_.Frames(1);
    EXPECT_EQ(board_->node()->GetComponents<RobotPlayer>().size(), 1u);
}

TEST_F(RobotTest, PlaysADealAsTheCoreDoes) {
    // A seeded deal, start to end, the same moves and the same end as a bare core game.
    std::vector<int> deck(52);
    std::iota(deck.begin(), deck.end(), 1);
    board::SeededRandom random(7);
    for (int i = 51; i > 0; --i)
        std::swap(deck[static_cast<std::size_t>(i)], deck[static_cast<std::size_t>(random.Range(0, i + 1))]);
    std::vector<int> cards = deck;
    auto start = SolitaireStart::FromList(cards, false);
    ASSERT_TRUE(start);
    app_.SetTimeScale(20);
    StartPlayable(*start);
    AddRobot();
    ASSERT_TRUE(app_.RunUntil([this] { return !reports_.empty(); }, 120, "the robot's deal to end"));
    const auto core = board::DealReplay::PlayAsRobot(deck, false, /*fast_mode=*/false, RobotPlayer::kMaxMoves);
    EXPECT_EQ(reports_[0].moves, core.moves);
    EXPECT_EQ(reports_[0].outcome == RobotPlayer::Outcome::Won, core.end == board::DealReplay::RobotEnd::Won);
    EXPECT_EQ(reports_[0].refused, 0);
}

}  // namespace
