// The finish: fast mode's auto-finish, the offer, the last card's win, the bonus, the
// skip button and the one result, and the debug win.

#include "BoardTestSupport.hpp"

#include <algorithm>

#include "app/GameData.hpp"
#include "board/view/DefaultStack.hpp"
#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Button.hpp"
#include "support/UiTap.hpp"

namespace boardtest {
namespace {

class BoardWinTest : public BoardTest {
protected:
    // The assertion leaves only this helper: on a missing node the test is marked failed and goes
    // on without the tap.
    void TapOn(mx::Node* n) {
        mx::Vec2 at;
        ASSERT_TRUE(n && NodeScreenCenter(n, at));
        TapAt(app_, at);
    }
    int Collected() { return board_->game()->piles().FoundationCardCount(); }
    // Heard tells only that a sound came; this shows that it came exactly once.
    int Count(const std::string& key) {
        return static_cast<int>(std::count(sounds_.begin(), sounds_.end(), key));
    }
};

TEST_F(BoardWinTest, FastModeLastFlipCollectsEverFasterThenTheBarSlidesAway) {
    GameData::Get().fast_mode_setting = true;
    StartPlayable(Fixture("last_flip.json"));
    TapCard(25);  // the queen onto the black king: the last face-down card turns up
    EXPECT_EQ(PileOf(25), board::Tableau(1));
    std::vector<double> at;
    int seen = Collected();
    double last = mx::Time::GameTime();
    // Notes the game time between one change of the foundation count and the next, until all 52
    // cards are home.
    ASSERT_TRUE(app_.RunUntil(
        [&] {
            if (Collected() != seen) {
                seen = Collected();
                at.push_back(mx::Time::GameTime() - last);
                last = mx::Time::GameTime();
            }
            return seen == 52;
        },
        20, "collection"));
    ASSERT_EQ(at.size(), 24u);
    // The gap shrinks by 0.02 s a step down to a floor of 0.1: 0.25 - 7 * 0.02 = 0.11, and the
    // next would be 0.09, so it stays at 0.1. The first entry is not compared, because that gap is
    // measured from after the tap and not from an earlier card.
    const double expected[] = {0.25, 0.23, 0.21, 0.19, 0.17, 0.15, 0.13, 0.11, 0.1, 0.1};
    for (std::size_t i = 1; i < 10; ++i) EXPECT_NEAR(at[i], expected[i], 0.02) << i;
    EXPECT_NEAR(at.back(), 0.1, 0.02);
    app_.Seconds(0.3);
    // 240 is 24 collected cards at 10 points each; the comparison leaves room for points from
    // other moves.
    EXPECT_EQ(board_->game()->score_system().TotalScore() >= 240, true);
    EXPECT_FLOAT_EQ(board_->ButtonBar()->AnchoredPosition().y, SolitaireBoard::kBarAway);
    ASSERT_TRUE(app_.RunUntil([this] { return !results_.empty(); }, 10, "result"));
    EXPECT_TRUE(results_[0].level_completed);
}

TEST_F(BoardWinTest, OfferPopsInAndAnUndoThatTurnsACardDownHidesIt) {
    StartPlayable(Fixture("last_flip.json"));
    mx::Node* offer = board_->node()->Find("skip_background");
    EXPECT_FALSE(offer->ActiveSelf());
    TapCard(25);
    EXPECT_TRUE(offer->ActiveSelf());
    // Lets the pop-in reach full size, and also outlasts the 0.25 s after a move in which an undo
    // is refused.
    app_.Seconds(0.5);
    EXPECT_FLOAT_EQ(offer->scale.x, 1);
    board_->UndoPoker();
    // The flag drops at once with the undo, while the node is given half a second to go inactive.
    EXPECT_FALSE(board_->visable_level_completed);
    app_.Seconds(0.5);
    EXPECT_FALSE(offer->ActiveSelf());
    EXPECT_EQ(PileOf(25), board::Tableau(0));
    // Offered again, and accepted by its button: the finish runs to one result.
    TapCard(25);
    app_.Seconds(0.5);
    TapOn(board_->node()->Find("skip_background/btn_skip"));
    ASSERT_TRUE(app_.RunUntil([this] { return !results_.empty(); }, 20, "result"));
    EXPECT_EQ(results_.size(), 1u);
}

TEST_F(BoardWinTest, LastCardByTapOrDragStartsTheWinHalfASecondLaterOnce) {
    for (bool drag : {false, true}) {
        SCOPED_TRACE(drag ? "drag" : "tap");
        // Both passes share one fixture. A result left from the first would end the second pass's
        // wait for a result at once.
        results_.clear();
        StartPlayable(Fixture("last_card.json"));
        // Cleared after the deal, so that a level_complete from the first pass can neither satisfy
        // the wait below nor add to the count.
        ForgetSounds();
        if (drag) {
            mx::Vec2 to;
            ASSERT_TRUE(NodeScreenCenter(board_->Stack(board::Foundation(3))->Anchor(), to));
            // CardScreen lies 85 above the card's centre, so that is taken off to get a
            // centre-to-anchor distance. The finger presses the strip and ends 85 above the
            // anchor, which brings the card's centre onto it.
            DragCard(52, to - (CardScreen(52) - mx::Vec2{0, 85}), 8);
        } else {
            TapCard(52);
        }
        ASSERT_EQ(Collected(), 52);
        // Play ends with the last card; the deal is won only once its result is out.
        EXPECT_FALSE(board_->solitaire_playing());
        EXPECT_EQ(board_->progress(), SolitaireBoard::Progress::Finishing);
        const double t0 = mx::Time::GameTime();
        ASSERT_TRUE(app_.RunUntil([this] { return Heard("level_complete"); }, 3, "win"));
        // t0 is read after the tap or drop has already run some frames; the tolerance of 0.05 s is
        // three frames of 1/60 s.
        EXPECT_NEAR(mx::Time::GameTime() - t0, 0.5, 0.05);
        board_->UndoPoker();  // the history is gone with the win
        EXPECT_EQ(Collected(), 52);
        EXPECT_FALSE(board_->solitaire_completed());
        ASSERT_TRUE(app_.RunUntil([this] { return !results_.empty(); }, 10, "result"));
        EXPECT_TRUE(board_->solitaire_completed());
        EXPECT_TRUE(board_->solitaire_start_playing());
        // Time for a second win or result to turn up, if one were still pending.
        app_.Seconds(2);
        EXPECT_EQ(Count("level_complete"), 1);
        EXPECT_EQ(results_.size(), 1u);
        board_->LevelFaild();  // after a win: nothing
        EXPECT_EQ(results_.size(), 1u);
    }
}

TEST_F(BoardWinTest, BonusAndResultFollowThePlayTime) {
    // The bonus is 700000 divided by the reported seconds, with the fraction dropped: 700000 / 60
    // = 11666.67 gives 11666. Starting at 59, the clock is a little past 59.5 at the bonus and is
    // reported as 60.
    const struct {
        int start_seconds;  // the clock then runs 0.5 s and a few frames to the bonus
        int seconds;
        int bonus;
    } cases[] = {{0, 1, 700000}, {99, 100, 7000}, {59, 60, 11666}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start_seconds);
        results_.clear();
        SolitaireStart start = Fixture("last_card.json");
        start.play_time = c.start_seconds;
        StartPlayable(start);
        TapCard(52);
        ASSERT_TRUE(app_.RunUntil([this] { return !results_.empty(); }, 10, "result"));
        EXPECT_TRUE(results_[0].level_completed);
        EXPECT_EQ(results_[0].play_moves, 1);
        EXPECT_EQ(results_[0].play_second, c.seconds);
        // The 10 is the score for the one card moved to its foundation.
        EXPECT_EQ(results_[0].play_score, c.bonus + 10);
    }
}

TEST_F(BoardWinTest, SkipSendsOneResultAndNoOtherFollows) {
    StartPlayable(Fixture("last_card.json"));
    TapCard(52);
    ASSERT_TRUE(app_.RunUntil([this] { return Heard("victory_animation"); }, 3, "victory"));
    app_.Seconds(1.5);
    mx::Button* skip = scene_->GetSkipAnimationButton();
    ASSERT_TRUE(skip->node()->ActiveInHierarchy());
    // No result may be out yet, or the count of one below would not show that the skip button sent
    // it.
    EXPECT_TRUE(results_.empty());
    TapOn(skip->node());
    EXPECT_EQ(results_.size(), 1u);
    EXPECT_FALSE(skip->node()->ActiveSelf());
    // Runs on well past the skip, so that a result sent by the animation's own end would be
    // caught.
    app_.Seconds(6);
    EXPECT_EQ(results_.size(), 1u);
    // The card views are gone by now, so Poker gives null for a card that was on the board.
    EXPECT_EQ(Card(52), nullptr);
}

TEST_F(BoardWinTest, DebugWinLeavesEachCardInOnePile) {
    StartPlayable(Fixture("fresh_deal.json"));
    board_->DebugLevelCompleted();
    const board::Piles& piles = board_->game()->piles();
    for (int f = 0; f < 4; ++f) EXPECT_EQ(piles[board::Foundation(f)].Size(), 13u);
    EXPECT_EQ(board_->game()->CheckInvariant(), "");
    // The piles in the core are full at once; the view's stacks are checked a moment later, on the
    // waste, the stock and the last tableau pile.
    app_.Seconds(0.1);
    for (board::PileId p : {board::kWaste, board::kStock, board::Tableau(6)})
        EXPECT_TRUE(board_->Stack(p)->current_pokers.empty());
    ASSERT_TRUE(app_.RunUntil([this] { return !results_.empty(); }, 10, "result"));
    EXPECT_EQ(results_.size(), 1u);
}

}  // namespace
}  // namespace boardtest
