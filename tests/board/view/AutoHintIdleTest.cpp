// The idle hint: its setting, its waits before and after the first win, what holds it
// back (a held drag, a covering screen), and its wait after a search that found nothing.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "BoardTestSupport.hpp"
#include "app/GameData.hpp"
#include "board/view/AutoHintSystem.hpp"
#include "board/view/HintSystem.hpp"
#include "engine/Time.hpp"
#include "framework/BaseScene.hpp"

namespace boardtest {
namespace {

// A 4 of suit 2 that fits the black 5 of suit 1: one move on the board.
SolitaireStart OneMove() {
    return Layout({{-40, 30}, {-39, 18}});
}

// Seven tops of ranks 6 and 9 that fit nowhere, every other card face down: no move,
// no stock, no waste.
SolitaireStart Stuck() {
    const int tops[] = {6, 19, 32, 45, 9, 22, 35};
    std::vector<std::vector<int>> tableau(7);
    int next = 0;
    for (int c = 1; c <= 52; ++c)
        if (std::find(std::begin(tops), std::end(tops), c) == std::end(tops))
            tableau[next++ % 7].push_back(-c);
    for (int i = 0; i < 7; ++i) tableau[static_cast<std::size_t>(i)].push_back(tops[i]);
    return Layout(tableau, {}, {}, false);
}

class AutoHintIdleTest : public BoardTest {
protected:
    bool Showing() const { return board_->hint_system->hint_running; }
    // Restarts the idle period as any player action does.
    void Act() { board_->auto_hint_system->StartHint(board_); }
    // Game seconds until the hint shows, or -1 past `limit`.
    double UntilShown(double limit) {
        const double t0 = mx::Time::GameTime();
        while (!Showing()) {
            if (mx::Time::GameTime() - t0 > limit) return -1;
            app_.Frames(1);
        }
        return mx::Time::GameTime() - t0;
    }
};

TEST_F(AutoHintIdleTest, WaitsFiveSecondsBeforeTheFirstWinAndFifteenAfterAndNeverWithTheSettingOff) {
    struct Case {
        bool won_before;
        bool setting;
        double wait;  // negative: never
    };
    for (const Case& c : {Case{false, true, 5}, Case{true, true, 15}, Case{false, false, -1}}) {
        SCOPED_TRACE(testing::Message() << "won " << c.won_before << " setting " << c.setting);
        GameData::Get().play_level_tutorial = c.won_before;
        GameData::Get().auto_hint_setting = c.setting;
        StartPlayable(OneMove());
        Act();
        const double shown = UntilShown(20);
        if (c.wait < 0) {
            EXPECT_LT(shown, 0);
            continue;
        }
        EXPECT_NEAR(shown, c.wait, 3.0 / 60);
        // The sequence ends, and the next idle period starts from there.
        ASSERT_TRUE(app_.RunUntil([this] { return !Showing(); }, 5, "hint ended"));
        EXPECT_NEAR(UntilShown(20), c.wait, 3.0 / 60);
        board_->hint_system->StopHint();
    }
}

TEST_F(AutoHintIdleTest, HeldDragAndCoveringScreenHoldItBack) {
    StartPlayable(OneMove());
    // A drag held past the idle period: nothing; the drop starts a new period.
    Act();
    PressAndMove(18, {0, -200});
    ASSERT_TRUE(board_->Dragging());
    EXPECT_LT(UntilShown(8), 0);
    Release();
    EXPECT_NEAR(UntilShown(8), 5, 3.0 / 60);
    board_->hint_system->StopHint();

    // Another screen over the play screen: nothing; once it goes, within a second.
    Act();
    scene_->SetSceneState(std::string(BaseScene::_Hided));
    EXPECT_LT(UntilShown(8), 0);
    scene_->SetSceneState(std::string(BaseScene::_Showed));
    const double after = UntilShown(2);
    EXPECT_GE(after, 0);
    EXPECT_LE(after, 1.0 + 3.0 / 60);
}

TEST_F(AutoHintIdleTest, AfterASearchThatFindsNothingItWaitsFiveSecondsAndNeverLoses) {
    StartPlayable(Stuck());
    Act();
    app_.Seconds(5.5);  // the search at 5 s found nothing
    EXPECT_FALSE(Showing());
    // A card turns up for the waste without a player action (the idle period goes on).
    board::Effects fx;
    board::Game* game = board_->game();
    const board::CardId top = game->piles()[board::Tableau(0)].Top();
    ASSERT_TRUE(game->StepRemovePoker(board::Tableau(0), top, fx));
    game->StepAppendPoker(board::kWaste, top, fx, board::Tableau(0));
    // Next search 5 s after the last, not 1 s.
    const double shown = UntilShown(6);
    EXPECT_NEAR(shown, 4.5, 3.0 / 60);
    EXPECT_TRUE(results_.empty());

    // A lost deal pauses it; the next deal on the same board starts unpaused.
    board_->LevelFaild();
    EXPECT_FALSE(board_->auto_hint_system->timing_running);
    StartPlayable(OneMove());
    EXPECT_TRUE(board_->auto_hint_system->timing_running);
}

}  // namespace
}  // namespace boardtest
