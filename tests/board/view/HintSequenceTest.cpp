// The hint sequence on the board: the banner's count, the ghost's glide and timing, the
// no-move endings (draw hint, empty-stock blink, loss), and what ends a sequence.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "BoardTestSupport.hpp"
#include "board/view/AutoHintSystem.hpp"
#include "board/view/DefaultStack.hpp"
#include "board/view/HintSystem.hpp"
#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Label.hpp"
#include "support/UiTap.hpp"

namespace boardtest {
namespace {

// Aces of suits 1..3 are card 14, 27, 40; the ace of suit 0 (card 1) is already up.
SolitaireStart WasteAce() {
    return Layout({{-40, 30}}, {{1}}, {14});
}

// Seven tableau tops of ranks 6 and 9 that fit nowhere; everything else face down below them.
SolitaireStart NoMoves(bool stock, bool waste) {
    const std::vector<int> tops{6, 19, 32, 45, 9, 22, 35};
    std::vector<std::vector<int>> tableau(7);
    std::vector<int> rest;
    for (int c = 1; c <= 52; ++c)
        if (std::find(tops.begin(), tops.end(), c) == tops.end()) rest.push_back(c);
    std::vector<int> waste_cards;
    // The waste's top is a 3 that fits on none of the tops.
    if (waste) {
        std::erase(rest, 3);
        waste_cards = {3};
    }
    if (stock) {
        std::erase(rest, 18);
        std::erase(rest, 31);
    }
    for (std::size_t i = 0; i < rest.size(); ++i) tableau[i % 7].push_back(-rest[i]);
    for (std::size_t i = 0; i < 7; ++i) tableau[i].push_back(tops[i]);
    return Layout(tableau, {}, waste_cards, stock);
}

class HintSequenceTest : public BoardTest {
protected:
    HintSystem* Hint() const { return board_->hint_system; }
    std::string Banner() const {
        mx::Node* n = board_->node()->Find(HintSystem::kLabelPath);
        return n ? n->GetComponent<mx::Label>()->GetText() : "<no label>";
    }
    bool BannerShown() const { return board_->node()->Find(HintSystem::kBackgroundPath)->ActiveSelf(); }
    mx::Node* Ghost() const {
        for (std::size_t i = 0; i < board_->node()->ChildCount(); ++i) {
            mx::Node* c = board_->node()->GetChild(i);
            if (c->name == HintSystem::string_hint_game_object && !c->IsPendingDestroy()) return c;
        }
        return nullptr;
    }
    void PressHintButton() {
        mx::Vec2 at;
        ASSERT_TRUE(NodeScreenCenter(board_->node()->Find(HintSystem::kHintButtonPath), at));
        TapAt(app_, at);
    }
    // Game seconds until the condition holds (frame by frame), or -1 past `limit`.
    double SecondsUntil(const std::function<bool()>& cond, double limit) {
        const double t0 = mx::Time::GameTime();
        while (!cond()) {
            if (mx::Time::GameTime() - t0 > limit) return -1;
            app_.Frames(1);
        }
        return mx::Time::GameTime() - t0;
    }
};

TEST_F(HintSequenceTest, EveryMoveIsCountedAndGlidesToItsTargetInOneFramePlusOnePointOneSeconds) {
    StartPlayable(WasteAce());
    board_->auto_hint_system->StopAutoHint();
    Hint()->StartHint(board_);
    app_.Frames(3);
    ASSERT_TRUE(Hint()->hint_running);
    EXPECT_TRUE(BannerShown());
    EXPECT_EQ(Banner(), "Hint 1/3");
    mx::Node* ghost = Ghost();
    ASSERT_NE(ghost, nullptr);
    // A glow and a copy of the ace, neither taking touches.
    EXPECT_EQ(ghost->ChildCount(), 2u);
    for (mx::Graphic* g : ghost->GetComponentsInChildren<mx::Graphic>(true)) EXPECT_FALSE(g->raycast_target);
    // The waste ace fits the three empty foundations, in order: each ghost ends where
    // the ace would land.
    std::vector<mx::Vec3> ends;
    std::vector<std::string> banners;
    mx::Node* seen = nullptr;
    mx::Vec3 last;
    while (Hint()->hint_running && ends.size() < 4) {
        mx::Node* g = Ghost();
        if (g != seen) {
            if (seen) ends.push_back(last);
            if (g) banners.push_back(Banner());
            seen = g;
        }
        if (g) last = g->position;
        app_.Frames(1);
    }
    if (seen) ends.push_back(last);
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_EQ(banners, (std::vector<std::string>{"Hint 1/3", "Hint 2/3", "Hint 3/3"}));
    for (int k = 0; k < 3; ++k) {
        // Without a node the landing point comes in world space.
        const mx::Vec3 target =
            board_->Stack(board::Foundation(k + 1))->HintPosition(nullptr, board_->game()->piles());
        const mx::Vec2 end = board_->node()->TransformPoint(ends[static_cast<std::size_t>(k)].xy());
        EXPECT_NEAR(end.x, target.x, 0.5) << k;
        EXPECT_NEAR(end.y, target.y, 0.5) << k;
    }
    app_.Frames(1);
    EXPECT_FALSE(Hint()->hint_running);
    EXPECT_FALSE(BannerShown());
    EXPECT_EQ(Ghost(), nullptr);
    EXPECT_EQ(PileOf(14), board::kWaste);
    EXPECT_TRUE(board_->auto_hint_system->Looping());  // the idle hint starts over
}

TEST_F(HintSequenceTest, OneMoveTakesOneFramePlusOnePointOneSeconds) {
    // Only the 4 of suit 2 onto the black 5 of suit 1: one hint.
    StartPlayable(Layout({{-40, 30}, {-39, 18}}));
    ASSERT_EQ(HintSystem::HintNumbers(board_), 1);
    board_->auto_hint_system->StopAutoHint();
    const double t0 = mx::Time::GameTime();
    Hint()->StartHint(board_);
    ASSERT_GE(SecondsUntil([this] { return Hint()->hint_running; }, 0.1), 0.0);
    ASSERT_GE(SecondsUntil([this] { return !Hint()->hint_running; }, 2.0), 0.0);
    const double took = mx::Time::GameTime() - t0;
    EXPECT_GT(took, 1.1);
    EXPECT_LT(took, 1.1 + 3.5 / 60);
}

TEST_F(HintSequenceTest, WithoutMovesTheStockIsShownOrTheDealIsLost) {
    // The stock has cards: the draw text, and its bottom card glides to the waste.
    StartPlayable(NoMoves(true, false));
    ASSERT_EQ(HintSystem::HintNumbers(board_), 0);
    board_->auto_hint_system->StopAutoHint();
    const board::CardId bottom = board_->game()->piles()[board::kStock][0];
    Hint()->StartHint(board_);
    app_.Seconds(0.85);
    EXPECT_EQ(Banner(), "Tap the stock to draw");
    ASSERT_NE(Ghost(), nullptr);
    const mx::Vec3 waste = board_->Stack(board::kWaste)->HintPosition(Ghost(), board_->game()->piles());
    EXPECT_NE(Ghost()->WorldPosition().x, board_->Poker(bottom)->node()->WorldPosition().x);
    EXPECT_NEAR(Ghost()->position.x, waste.x, 0.5);
    EXPECT_NEAR(Ghost()->position.y, waste.y, 0.5);
    app_.Seconds(0.5);
    EXPECT_FALSE(Hint()->hint_running);
    EXPECT_TRUE(results_.empty());

    // Stock empty over a waste: the stock blinks three times in 3 s, nothing is lost.
    StartPlayable(NoMoves(false, true));
    board_->auto_hint_system->StopAutoHint();
    Hint()->StartHint(board_);
    app_.Frames(2);
    EXPECT_EQ(Banner(), "Tap the stock to draw");
    ASSERT_NE(Ghost(), nullptr);
    auto* group = Ghost()->GetComponent<mx::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_LT(group->alpha, 0.3);
    int peaks = 0;
    bool rising = true;
    float last = group->alpha;
    const double blink = SecondsUntil(
        [&] {
            mx::Node* g = Ghost();
            if (!g) return true;
            const float a = g->GetComponent<mx::CanvasGroup>()->alpha;
            if (rising && a < last) {
                ++peaks;
                EXPECT_GT(last, 0.9f);
            }
            rising = a >= last;
            last = a;
            return false;
        },
        4.0);
    EXPECT_EQ(peaks, 3);
    EXPECT_NEAR(blink, 3.0, 0.1);
    EXPECT_TRUE(results_.empty());

    // Stock and waste empty: lost at once, no ghost at any time.
    StartPlayable(NoMoves(false, false));
    board_->auto_hint_system->StopAutoHint();
    Hint()->StartHint(board_);
    bool ghost_seen = false;
    for (int i = 0; i < 5; ++i) {
        app_.Frames(1);
        ghost_seen = ghost_seen || Ghost();
    }
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_FALSE(results_[0].level_completed);
    EXPECT_FALSE(ghost_seen);
    EXPECT_FALSE(Hint()->hint_running);
    EXPECT_FALSE(BannerShown());
}

// A deal that cannot start while a ghost is lifted leaves the ghost nowhere to glide:
// it goes rather than hang over the board. The system's own per-frame check would end
// the whole sequence first; with the system switched off only the glide's check is left.
TEST_F(HintSequenceTest, AGhostWithNowhereToGlideIsDestroyed) {
    StartPlayable(WasteAce());
    board_->auto_hint_system->StopAutoHint();
    Hint()->StartHint(board_);
    app_.Frames(3);
    mx::Weak<mx::Node> ghost(Ghost());
    ASSERT_NE(ghost.Get(), nullptr);
    Hint()->enabled = false;
    SolitaireStart broken;  // no cards at all: the core refuses it
    board_->StartBoard(nullptr, broken, {});
    ASSERT_EQ(board_->game(), nullptr);
    app_.Seconds(0.5);
    EXPECT_EQ(ghost.Get(), nullptr);
    EXPECT_EQ(Ghost(), nullptr);
}

TEST_F(HintSequenceTest, ASecondPressDoesNothingAndATapOrABoardChangeEndsTheSequence) {
    StartPlayable(WasteAce());
    ForgetSounds();
    PressHintButton();
    EXPECT_TRUE(Heard("hint"));
    app_.Seconds(0.5);
    mx::Node* first = Ghost();
    ASSERT_NE(first, nullptr);
    PressHintButton();
    app_.Seconds(0.7);
    EXPECT_EQ(Banner(), "Hint 2/3");  // the same sequence went on

    // A tap on a card that cannot move ends it and takes the ghost away; the card stays.
    TapCard(30);
    EXPECT_FALSE(Hint()->hint_running);
    EXPECT_FALSE(BannerShown());
    EXPECT_EQ(Ghost(), nullptr);
    EXPECT_EQ(PileOf(30), board::Tableau(0));

    // A card sent up between two shown moves (as fast mode does) ends it too.
    app_.Seconds(0.3);
    PressHintButton();
    app_.Seconds(0.5);
    ASSERT_TRUE(Hint()->hint_running);
    ASSERT_TRUE(board_->AuxiliaryPoker(board::kWaste));
    app_.Frames(2);
    EXPECT_FALSE(Hint()->hint_running);
    EXPECT_EQ(Ghost(), nullptr);

    // The button waits for the locks: right after a draw, nothing.
    app_.Seconds(0.5);
    TapStock();
    PressHintButton();
    app_.Frames(2);
    EXPECT_FALSE(Hint()->hint_running);

    // A card tapped while a hint shows is played, and the hint ends; so does a tap on the
    // empty board, which only ends it.
    StartPlayable(Layout({{-40, 30}, {-39, 18}}));
    PressHintButton();
    app_.Seconds(0.5);
    ASSERT_NE(Ghost(), nullptr);
    TapCard(30);
    EXPECT_FALSE(Hint()->hint_running);
    EXPECT_EQ(Ghost(), nullptr);
    EXPECT_EQ(PileOf(30), board::Tableau(1));
    app_.Seconds(0.5);
    PressHintButton();
    app_.Seconds(0.5);
    ASSERT_TRUE(Hint()->hint_running);
    mx::Vec2 empty;
    ASSERT_TRUE(NodeScreenCenter(board_->node()->Find(HintSystem::kStopButtonPath), empty));
    TapAt(app_, empty);
    EXPECT_FALSE(Hint()->hint_running);
    EXPECT_EQ(Ghost(), nullptr);
}

}  // namespace
}  // namespace boardtest
