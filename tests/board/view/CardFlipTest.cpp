/*
 * Checks how a card view turns between its back and its face, carries its tokens and copes with
 * missing assets. Asking for a side changes the card's state at once, while the turn itself takes
 * time and the angle decides which side a raycast meets. A new card has alpha 0, so the tests that
 * look at its sides call StartAlpha first. CardTest supplies the app and the canvas that they all
 * build on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ViewTestSupport.hpp"
#include "board/view/NormalPoker.hpp"
#include "engine/Log.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/ui/Label.hpp"

using namespace viewtest;

namespace {

// Brings an angle into 0 to 360, since fmod keeps the sign: -180 becomes 180, and 540 becomes 180
// as well.
float Turn(const NormalPoker& p) {
    float a = std::fmod(p.rotate_transform->rotation_y, 360.f);
    return a < 0 ? a + 360.f : a;
}

}  // namespace

using CardFlip = CardTest;

TEST_F(CardFlip, NewCardIsFaceDownInvisibleWithFaceFirstAndTurned) {
    NormalPoker* card = NormalPoker::Create(canvas, -27);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->poker_number, 27);
    EXPECT_FALSE(card->Available());
    EXPECT_EQ(card->Alpha(), 0.f);
    EXPECT_EQ(card->punch_transform->GetChild(0), card->poker_front);
    // The face is mounted turned away, so when the card itself stands at 180 the two half turns
    // add up and the face is towards the viewer.
    EXPECT_EQ(card->poker_front->rotation_y, 180.f);
    // Suit and rank count from one: for 27, (27 - 1) / 13 + 1 = 3 and (27 - 1) % 13 + 1 = 1. The
    // minus sign does not reach the number.
    EXPECT_EQ(card->poker_front->name, "poker_3_1(Clone)");
    card->StartAlpha(1);
    app.Frames(1);
    EXPECT_EQ(SideAt(*card, ScreenOf({0, 0})), Side::Back);
    card->VisablePokerFront();
    app.Frames(1);
    EXPECT_EQ(SideAt(*card, ScreenOf({0, 0})), Side::Front);
}

// Up, then down before the first turn ends: once both have ended only the back is drawn.
TEST_F(CardFlip, OvertakenFlipEndsOnTheLastOnesSide) {
    NormalPoker* card = NormalPoker::Create(canvas, 5);
    ASSERT_NE(card, nullptr);
    card->StartAlpha(1);
    card->OpenPokerFront();
    EXPECT_TRUE(card->Available());  // the rules see the new state at once
    app.Seconds(0.15);
    EXPECT_TRUE(card->poker_front->ActiveSelf());
    EXPECT_TRUE(card->poker_background->ActiveSelf());
    card->OpenPokerBackground();
    EXPECT_FALSE(card->Available());
    // This is 0.35 s after the first turn began and 0.2 s after the second, and the card still
    // counts as flipping.
    app.Seconds(0.2);
    EXPECT_TRUE(card->Flipping());
    app.Seconds(0.5);
    EXPECT_FALSE(card->Flipping());
    // A token left behind by the overtaken turn would show up here.
    EXPECT_TRUE(card->string_runnings.empty());
    EXPECT_FALSE(card->poker_front->ActiveSelf());
    EXPECT_TRUE(card->poker_background->ActiveSelf());
    EXPECT_NEAR(Turn(*card), 0.f, 0.01f);
    EXPECT_EQ(SideAt(*card, ScreenOf({0, 0})), Side::Back);
    // A second turn down does nothing; up again shows the face.
    card->OpenPokerBackground();
    // Checked before any frame runs, so a turn started by the repeated call would be seen.
    EXPECT_FALSE(card->Flipping());
    card->OpenPokerFront();
    app.Seconds(0.5);
    EXPECT_EQ(SideAt(*card, ScreenOf({0, 0})), Side::Front);
    EXPECT_FALSE(card->poker_background->ActiveSelf());
}

// While a turn runs both sides are live and the angle picks the one drawn; killing the
// card's tweens clears the turn's token and settles the look by the face state.
TEST_F(CardFlip, SideFollowsTheAngleAndAKilledFlipSettlesByState) {
    NormalPoker* card = NormalPoker::Create(canvas, 40);
    ASSERT_NE(card, nullptr);
    card->StartAlpha(1);
    card->OpenPokerFront();
    app.Frames(1);
    // Raycasts read the scene as it stands, between the tween's frames.
    const struct {
        float angle;
        Side side;
    } angles[] = {
        {30, Side::Back}, {60, Side::Back}, {90, Side::None}, {120, Side::Front}, {170, Side::Front}};
    for (const auto& a : angles) {
        // Written straight over the tween's value; no frame may run before the raycast, or the
        // tween would set the angle again.
        card->rotate_transform->rotation_y = a.angle;
        EXPECT_EQ(SideAt(*card, ScreenOf({0, 0})), a.side) << a.angle;
    }
    // The loop left the card at 170 degrees. The state is face up, so it must settle at 180.
    card->KillTweens();
    EXPECT_FALSE(card->Flipping());
    EXPECT_NEAR(Turn(*card), 180.f, 0.01f);
    EXPECT_FALSE(card->poker_background->ActiveSelf());
    // If the killed tween still ran, it would move the angle during this time.
    app.Seconds(0.5);
    EXPECT_NEAR(Turn(*card), 180.f, 0.01f);
    EXPECT_EQ(SideAt(*card, ScreenOf({0, 0})), Side::Front);
}

TEST_F(CardFlip, TokensTurnWithTheFaceAndAreCollectedOnceUntilReplay) {
    NormalPoker* card = NormalPoker::Create(canvas, 13);
    ASSERT_NE(card, nullptr);
    // The kinds are bits of one mask, and a mask of 0 takes the tokens off again.
    card->SetTokens(static_cast<std::uint8_t>(board::TokenKind::Puzzle) |
                    static_cast<std::uint8_t>(board::TokenKind::BattlePass));
    ASSERT_NE(card->poker_puzzle, nullptr);
    ASSERT_NE(card->poker_battle_pass, nullptr);
    EXPECT_EQ(card->poker_puzzle->position, (mx::Vec3{-33, -72, 0}));
    EXPECT_EQ(card->poker_puzzle->rotation_y, 180.f);
    int handed = 0;
    auto count = [&handed](mx::Node*, board::TokenKind) { ++handed; };
    card->CollectPoker(count);
    // The first call hands over both tokens and this one none, so the count stays at 2; after the
    // replay a further call brings it to 4.
    card->CollectPoker(count);
    EXPECT_EQ(handed, 2);
    // The callback only counts, so the test moves the token away itself, as a flight would, to
    // show that StartReplay fetches it back.
    card->poker_puzzle->SetParent(canvas, true);
    card->StartReplay();
    EXPECT_EQ(card->poker_puzzle->Parent(), card->punch_transform);
    card->CollectPoker(count);
    EXPECT_EQ(handed, 4);
    card->SetTokens(0);
    EXPECT_EQ(card->poker_puzzle, nullptr);
}

TEST_F(CardFlip, MissingFaceGivesAPlainNumberedFace) {
    // Only the folder for the faces is wrong here; the card template still loads, so a card is
    // made and the log names the missing face.
    NormalPoker* card = NormalPoker::Create(canvas, "Assets/Builds/themes/poker_fronts/999/prefabs", 7);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(mx::log::RecentContains("poker_1_7.prefab"));
    auto* label = card->poker_front->GetComponentInChildren<mx::Label>(true);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "7");
}

TEST_F(CardFlip, MissingCardTemplateGivesNoCard) {
    // With the bundles gone the template itself is missing, and Create returns null instead of a
    // partial card.
    mx::AssetBundles::UnloadAll(true);
    EXPECT_EQ(NormalPoker::Create(canvas, 1), nullptr);
    EXPECT_TRUE(mx::log::RecentContains("normal_poker.prefab"));
}
