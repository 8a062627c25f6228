// Fast mode on the board: safe cards follow the player's card up one by one, each its
// own undo step; a running hint ends; a card a drag holds stays; the auto-finish ends
// the routine.

#include <string>

#include "BoardTestSupport.hpp"
#include "app/GameData.hpp"
#include "board/view/AutoHintSystem.hpp"
#include "board/view/AuxiliarySystem.hpp"
#include "board/view/HintSystem.hpp"
#include "engine/Log.hpp"

namespace boardtest {
namespace {

class FastCollectRoutineTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        GameData::Get().fast_mode_setting = true;
    }
    int Score() const { return board_->game()->score_system().TotalScore(); }
};

TEST_F(FastCollectRoutineTest, SafeCardsFollowAQuarterSecondApartAndOneUndoTakesBackTheLast) {
    // The ace of suit 0 on pile 0, its 2, 3 and 4 alone on piles 1..3 over kings; pile 4
    // keeps face-down cards, so the deal is not finished by the collect.
    StartPlayable(Layout({{-13, 1}, {-26, 2}, {-39, 3}, {-52, 4}, {-12, -25, 11}}));
    TapCard(1);
    ASSERT_EQ(PileOf(1), board::Foundation(0));
    EXPECT_FALSE(board_->auto_hint_system->timing_running);
    const int f0 = board::Foundation(0);
    app_.Seconds(0.2);
    EXPECT_EQ(PileOf(2), board::Tableau(1));
    app_.Seconds(0.1);
    EXPECT_EQ(PileOf(2), f0);
    EXPECT_EQ(PileOf(3), board::Tableau(2));
    app_.Seconds(0.25);
    EXPECT_EQ(PileOf(3), f0);
    EXPECT_EQ(PileOf(4), board::Tableau(3));
    app_.Seconds(0.25);
    EXPECT_EQ(PileOf(4), f0);
    EXPECT_EQ(board_->game()->moves_system().PlayMoves(), 4);
    // A last empty pass, then the idle hint takes over again.
    app_.Seconds(0.6);
    EXPECT_TRUE(board_->auto_hint_system->timing_running);
    EXPECT_TRUE(board_->auto_hint_system->Looping());
    EXPECT_EQ(PileOf(11), board::Tableau(4));

    const int score = Score();
    board_->UndoPoker();
    app_.Seconds(0.5);
    EXPECT_EQ(PileOf(4), board::Tableau(3));
    EXPECT_EQ(PileOf(3), f0);
    EXPECT_EQ(Score(), score - 10);
    EXPECT_EQ(board_->game()->CheckInvariant(), "");
}

TEST_F(FastCollectRoutineTest, ACardHeldByADragIsNeverCollected) {
    // The 2 of suit 0 would go up; the ace of suit 1 too.
    StartPlayable(Layout({{-13, 2}, {-26, 14}, {-12, -25, 11}}, {{1}}));
    PressAndMove(2, {0, -200});
    ASSERT_TRUE(board_->Dragging());
    board_->hint_system->StartHint(board_);
    app_.Frames(2);
    ASSERT_TRUE(board_->hint_system->hint_running);
    board_->auxiliary_system->StartAuxiliary(board_);
    EXPECT_FALSE(board_->hint_system->hint_running);
    app_.Seconds(1.0);
    EXPECT_EQ(PileOf(14), board::Foundation(1));  // the routine ran
    EXPECT_EQ(PileOf(2), board::Tableau(0));      // and left the held card
    Release();
    app_.Seconds(0.5);
    EXPECT_EQ(PileOf(2), board::Tableau(0));
    EXPECT_EQ(board_->game()->CheckInvariant(), "");
}

TEST_F(FastCollectRoutineTest, TheAutoFinishBegunInsideAStepEndsTheRoutine) {
    // Sending the 2 up turns the last face-down card: the deal finishes by itself.
    StartPlayable(Layout({{1}, {-26, 2}}));
    TapCard(1);
    ASSERT_TRUE(app_.RunUntil([this] { return !results_.empty(); }, 30, "deal won"));
    EXPECT_TRUE(results_.back().level_completed);
    EXPECT_FALSE(mx::log::RecentContains("could not go on"));
    EXPECT_EQ(board_->auxiliary_system->RunningRoutineCount(), 0u);
}

}  // namespace
}  // namespace boardtest
