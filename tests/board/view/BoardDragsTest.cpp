// Drags: the 10 px threshold, the drop box and the nearest pile, the way home, the waste
// fan after a drop, a second finger, and a held card taken elsewhere.

#include "BoardTestSupport.hpp"

#include "board/view/DefaultStack.hpp"
#include "engine/Node.hpp"
#include "support/UiTap.hpp"

namespace boardtest {
namespace {

class BoardDragsTest : public BoardTest {
protected:
    // Screen centre of a pile's drop anchor (its top card, or the pile).
    mx::Vec2 AnchorScreen(board::PileId p) {
        mx::Vec2 at;
        EXPECT_TRUE(NodeScreenCenter(board_->Stack(p)->Anchor(), at));
        return at;
    }
    mx::Vec2 Centre(int card) { return CardScreen(card) - mx::Vec2{0, 85}; }
};

TEST_F(BoardDragsTest, TenPixelsIsATapElevenADrag) {
    const struct {
        float by;
        int pile;
    } cases[] = {{10, board::Foundation(1)}, {11, board::Tableau(0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.by);
        StartPlayable(Fixture("run12.json"));
        DragCard(15, {c.by, 0});
        EXPECT_EQ(PileOf(15), c.pile);
    }
}

TEST_F(BoardDragsTest, DropBoxIsStrictAndTheNearerAcceptingPileWins) {
    // The red queen on pile 0; black kings on piles 2 and 4.
    const auto layout = Layout({{-40, 25}, {}, {13}, {}, {39}});
    const struct {
        const char* what;
        int target_pile;  // the pile whose anchor the offset is measured from
        mx::Vec2 offset;  // card centre minus anchor at the drop
        int lands;
    } cases[] = {
        {"164 beside, 228 below", 2, {-164, -228}, board::Tableau(2)},
        {"165 beside", 2, {-165, -228}, board::Tableau(0)},
        {"229 below", 2, {-164, -229}, board::Tableau(0)},
        {"between, nearer pile 4", 3, {10, 0}, board::Tableau(4)},
        {"between, nearer pile 2", 3, {-10, 0}, board::Tableau(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartPlayable(layout);
        const mx::Vec2 aim = AnchorScreen(board::Tableau(c.target_pile)) + c.offset;
        DragCard(25, aim - Centre(25), 8);
        EXPECT_EQ(PileOf(25), c.lands);
        app_.Seconds(0.4);
    }
}

TEST_F(BoardDragsTest, RefusedDropGoesHomeAndHoldsInputAQuarterSecond) {
    StartPlayable(Layout({{-40, 25}, {}, {13}}));
    const mx::Vec3 home = Card(25)->node()->position;
    PressAndMove(25, {0, -500});
    EXPECT_NE(Card(25)->node()->Parent(), board_->Stack(board::Tableau(0))->node());
    Release();
    EXPECT_EQ(PileOf(25), board::Tableau(0));
    EXPECT_FALSE(board_->game()->disable_system().Available());
    TapCard(25);  // locked: the king's pile would have taken it
    EXPECT_EQ(PileOf(25), board::Tableau(0));
    app_.Seconds(0.3);
    EXPECT_TRUE(board_->game()->disable_system().Available());
    EXPECT_EQ(Card(25)->node()->Parent(), board_->Stack(board::Tableau(0))->node());
    EXPECT_EQ(Card(25)->node()->position, home);
}

TEST_F(BoardDragsTest, WasteCardByDragLeavesTheFanByTapReFansIt) {
    const auto layout = Layout({{4}}, {}, {44, 43, 42});  // the red 3 on top, for the black 4
    for (bool drag : {false, true}) {
        SCOPED_TRACE(drag ? "drag" : "tap");
        StartPlayable(layout);
        if (drag)
            DragCard(42, AnchorScreen(board::Tableau(0)) - Centre(42) + mx::Vec2{0, -40}, 8);
        else
            TapCard(42);
        EXPECT_EQ(PileOf(42), board::Tableau(0));
        app_.Seconds(0.4);
        EXPECT_FLOAT_EQ(Card(43)->node()->position.x, drag ? 0.f : 50.f);
    }
}

TEST_F(BoardDragsTest, SecondFingerIsIgnored) {
    StartPlayable(Fixture("run12.json"));
    PressAndMove(36, {0, -300}, 6, 0);
    const mx::Vec2 top = CardScreen(15);
    app_.Input().Press(1, top);
    app_.Frames(2);
    app_.Input().Release(1);
    app_.Frames(2);
    EXPECT_EQ(PileOf(15), board::Tableau(0));  // a tap of its own would have sent it up
    EXPECT_TRUE(board_->Dragging());
    Release(0);
    EXPECT_FALSE(board_->Dragging());
    EXPECT_EQ(PileOf(36), board::Tableau(5));
}

TEST_F(BoardDragsTest, HeldCardTakenElsewhereMakesTheDropANoMove) {
    StartPlayable(Fixture("run12.json"));
    PressAndMove(15, {300, -200});
    ASSERT_TRUE(board_->Dragging());
    board::Effects fx;
    board_->game()->StepRemovePoker(board::Tableau(0), 15, fx);
    board_->game()->StepAppendPoker(board::Foundation(1), 15, fx, board::Tableau(0));
    const int moves = board_->game()->moves_system().PlayMoves();
    Release();
    EXPECT_TRUE(AppHarness::LogContains("no longer where the drag took it from"));
    EXPECT_EQ(board_->game()->moves_system().PlayMoves(), moves);
    EXPECT_EQ(Card(15)->node()->Parent(), board_->Stack(board::Foundation(1))->node());
    EXPECT_EQ(board_->game()->CheckInvariant(), "");
    EXPECT_TRUE(board_->game()->disable_system().Available());
}

}  // namespace
}  // namespace boardtest
