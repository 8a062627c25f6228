// The play screen as the software renderer draws it: a dealt board once the tops have
// turned, and a 12-card run held halfway over the next pile. Each shot is compared with
// its committed reference; MX_UPDATE_REFERENCES=1 writes the references instead.

#include "BoardTestSupport.hpp"

#include <filesystem>

#include "engine/App.hpp"
#include "support/ScreenPixels.hpp"

namespace boardtest {
namespace {

class BoardScreenshotTest : public BoardTest {
protected:
    BoardScreenshotTest() : BoardTest(screentest::Offscreen(540, 960)) {}

    void ExpectMatchesReference(const char* name) {
        screentest::ExpectFrameMatchesReference(
            app_, std::filesystem::path(MX_SOURCE_DIR) / "tests/board/view/references", name);
    }
};

TEST_F(BoardScreenshotTest, DealtBoardAfterTheFlips) {
    StartPlayable(Fixture("fresh_deal.json"));
    ExpectMatchesReference("board_dealt.png");
}

TEST_F(BoardScreenshotTest, TwelveCardRunHalfwayOverAnotherPile) {
    StartPlayable(Fixture("run12.json"));
    // The king's run from pile 0, half a column right and a little down: over pile 1.
    const mx::Vec2 home = CardScreen(13);
    PressAndMove(13, {77, -60}, 8);
    ASSERT_TRUE(board_->Dragging());
    EXPECT_NE(CardScreen(13), home);
    app_.Frames(2);
    ExpectMatchesReference("board_run12_drag.png");
    Release();
}

}  // namespace
}  // namespace boardtest
