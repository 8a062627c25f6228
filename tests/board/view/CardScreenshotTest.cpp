/*
 * Lays out every face, the back and two half-turned cards on one canvas and compares the rendered
 * frame with a reference picture. Raycasts on the turned cards come first, so a wrong side is
 * reported by name and not only as differing pixels.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ViewTestSupport.hpp"
#include "board/view/NormalPoker.hpp"
#include "engine/App.hpp"
#include "support/ScreenPixels.hpp"

using namespace viewtest;

class CardScreenshot : public ::testing::Test {
protected:
    void TearDown() override { mx::AssetBundles::UnloadAll(true); }
    AppHarness app{screentest::Offscreen(540, 960)};
};

// The 52 faces at half size in suit rows, then the back, a card turned 60 degrees (its
// back, squeezed) and one turned 120 degrees (its face, squeezed).
TEST_F(CardScreenshot, FacesBackAndTurnedCards) {
    ASSERT_NE(app.App().Renderer(), nullptr);
    ASSERT_TRUE(LoadCardBundles());
    mx::Node* canvas = MakeCanvas();
    for (int n = 1; n <= 52; ++n) {
        NormalPoker* card = NormalPoker::Create(canvas, n);
        ASSERT_NE(card, nullptr);
        const int suit = (n - 1) / 13, rank = (n - 1) % 13;
        // Card 27 has suit 2 and rank 0 and lands at {-480, 570}; card 52 ends the last row at
        // {480, 455}.
        card->node()->position = {-480.f + 80.f * static_cast<float>(rank),
                                  800.f - 115.f * static_cast<float>(suit), 0};
        card->node()->scale = {0.5f, 0.5f, 1};
        card->VisablePokerFront();
        card->StartAlpha(1);
    }
    NormalPoker* turned[3] = {};
    const float angles[3] = {0, 60, 120};
    for (int i = 0; i < 3; ++i) {
        turned[i] = NormalPoker::Create(canvas, 12);
        ASSERT_NE(turned[i], nullptr);
        turned[i]->node()->position = {-300.f + 300.f * static_cast<float>(i), 0, 0};
        turned[i]->StartAlpha(1);
        turned[i]->SetTokens(static_cast<std::uint8_t>(board::TokenKind::Puzzle));
        // Mid-turn: both sides live, the angle decides.
        turned[i]->poker_front->SetActive(true);
        turned[i]->rotate_transform->rotation_y = angles[i];
    }
    app.Frames(2);
    EXPECT_EQ(SideAt(*turned[0], ScreenOf({-300, 0})), Side::Back);
    EXPECT_EQ(SideAt(*turned[1], ScreenOf({0, 30})), Side::Back);
    // The point 40 to the side is past the squeezed half width of 36, though within the 72 of an
    // unturned card.
    EXPECT_EQ(SideAt(*turned[1], ScreenOf({0 + 40, 30})), Side::None);  // 144 wide at cos 60 = 72
    EXPECT_EQ(SideAt(*turned[2], ScreenOf({300, 30})), Side::Front);
    screentest::ExpectFrameMatchesReference(
        app, std::filesystem::path(MX_SOURCE_DIR) / "tests/board/view/references",
        "cards_faces_back_turned.png");
}
