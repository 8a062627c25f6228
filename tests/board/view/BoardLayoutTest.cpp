// The board around the deal: handed layouts switched mid-deal, event tokens, the stock
// counter through a recycle, and the idle wait passed on.

#include "BoardTestSupport.hpp"

#include "app/GameData.hpp"
#include "board/view/AutoHintSystem.hpp"
#include "board/view/DefaultStack.hpp"
#include "board/view/NextHideStack.hpp"
#include "engine/Node.hpp"
#include "engine/ui/Image.hpp"
#include "support/UiTap.hpp"

namespace boardtest {
namespace {

// Runs the real board view and checks what surrounds the cards: the mirrored layout, the reward
// tokens, the stock's counter and slot picture, and the hint delay. Settings go through the shared
// GameData, so each test that depends on one sets it before starting the board. Positions are
// compared on screen, not in local coordinates, so they hold whatever the node tree looks like.
class BoardLayoutTest : public BoardTest {};

TEST_F(BoardLayoutTest, HandedLayoutAndButtonOrderSwitchMidDeal) {
    GameData::Get().right_hand_mode_setting = false;
    StartPlayable(Fixture("fresh_deal.json"));
    // Begins with the side already in use, then switches there and back, so both directions are
    // tested on the same deal.
    for (bool right : {false, true, false}) {
        SCOPED_TRACE(right);
        GameData::Get().right_hand_mode_setting = right;
        board_->UpdateRightHand();
        app_.Frames(2);
        mx::Vec2 stock, foundation;
        ASSERT_TRUE(NodeScreenCenter(board_->Stack(board::kStock)->node(), stock));
        ASSERT_TRUE(NodeScreenCenter(board_->Stack(board::Foundation(0))->node(), foundation));
        EXPECT_EQ(stock.x > foundation.x, right);
        mx::Node* bar = board_->ButtonBar();
        EXPECT_EQ(bar->Find("background")->SiblingIndex(), 0);
        // The two buttons trade places 1 and 3 while the background stays at 0. Right-handed, undo
        // has index 3 and also stands further right on the screen.
        EXPECT_EQ(bar->Find("btn_undo")->SiblingIndex(), right ? 3 : 1);
        EXPECT_EQ(bar->Find("btn_pause")->SiblingIndex(), right ? 1 : 3);
        mx::Vec2 undo, pause;
        ASSERT_TRUE(NodeScreenCenter(bar->Find("btn_undo"), undo));
        ASSERT_TRUE(NodeScreenCenter(bar->Find("btn_pause"), pause));
        EXPECT_EQ(undo.x > pause.x, right);
    }
}

TEST_F(BoardLayoutTest, TokensLandOnThreeDifferentCards) {
    SolitaireStart start = Fixture("fresh_deal.json");
    start.puzzle_reward_number = 2;
    start.battle_pass_reward_number = 1;
    StartPlayable(start);
    int puzzle = 0, battle = 0;
    for (int c = 1; c <= 52; ++c) {
        const bool p = Card(c)->Token(board::TokenKind::Puzzle) != nullptr;
        const bool b = Card(c)->Token(board::TokenKind::BattlePass) != nullptr;
        // With no card holding both kinds, the totals of 2 and 1 below mean three different cards.
        EXPECT_FALSE(p && b) << c;
        if (p || b) {
            EXPECT_EQ(board::KindOf(static_cast<board::PileId>(PileOf(c))), board::PileKind::Tableau);
        }
        puzzle += p;
        battle += b;
    }
    EXPECT_EQ(puzzle, 2);
    EXPECT_EQ(battle, 1);
}

TEST_F(BoardLayoutTest, CounterHidesAtAnEmptyStockAndReturnsAfterARecycle) {
    StartPlayable(Fixture("fresh_deal.json"));
    mx::Node* badge = board_->node()->Find("collect_next_layouts/next_layouts/next_remain_poker_background");
    auto* slot = board_->Stack(board::kStock)->node()->GetComponent<mx::Image>();
    ASSERT_TRUE(slot);
    // Nothing to turn over yet: the bare outline under the stock.
    EXPECT_EQ(slot->SpriteName(), NextHideStack::kImageEmptyWaste);
    // The deal leaves 52 - 28 = 24 cards in the stock. The badge is checked before each tap, so it
    // must still show with one card left.
    for (int i = 0; i < 24; ++i) {
        EXPECT_TRUE(badge->ActiveSelf()) << i;
        TapStock();
        // Gives each draw time to finish; a tap lost to the input lock would leave a card in the
        // stock after the loop.
        app_.Seconds(0.15);
    }
    EXPECT_TRUE(board_->game()->piles()[board::kStock].Empty());
    EXPECT_FALSE(badge->ActiveSelf());
    // A tap now turns the waste over: the empty stock shows the recycle mark.
    EXPECT_EQ(slot->SpriteName(), NextHideStack::kImageWithWaste);
    TapStock();
    EXPECT_EQ(board_->game()->piles()[board::kStock].Size(), 24u);
    EXPECT_TRUE(badge->ActiveSelf());
}

TEST_F(BoardLayoutTest, IdleWaitIsFiveSecondsBeforeTheFirstWinAndFifteenAfter) {
    for (bool won : {false, true}) {
        GameData::Get().play_level_tutorial = won;
        // The delay can be read as soon as the board has started, so the test neither waits for
        // the deal to end nor for a hint to appear.
        Start(Fixture("fresh_deal.json"));
        EXPECT_FLOAT_EQ(board_->GetComponent<AutoHintSystem>()->hint_second, won ? 15.f : 5.f);
    }
}

}  // namespace
}  // namespace boardtest
