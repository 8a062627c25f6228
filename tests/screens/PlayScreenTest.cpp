// The play screen and its dialogs end to end: a returning player's game started as
// `marivex` starts it, deals opened from the hub (or by the flow on a fixture deal), taps by
// node path through the raycast, the virtual clock advanced, then the nodes, the board and
// the saved record read back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameData.hpp"
#include "app/MySolitaireHelper.hpp"
#include "board/view/ActivitySystem.hpp"
#include "board/view/HintSystem.hpp"
#include "board/view/ResurrectionSystem.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "debug/DebugUnlockHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "events/rewards/MagicHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/MySystemHelper.hpp"
#include "framework/SceneEffects.hpp"
#include "platform/ScriptedAds.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/MessageScene.hpp"
#include "screens/PauseScene.hpp"
#include "screens/PlayScene.hpp"
#include "screens/ResurrectionScene.hpp"
#include "screens/RewardScene.hpp"
#include "services/MyAdHelper.hpp"
#include "support/GameRun.hpp"

namespace {

// The paths below are built from this one, so it has to stay first: strings in one file are
// initialised in the order they are written. Each ends in a slash (except the play button's full
// path) so a test can append the child's name directly.
const std::string kManager = "_Scene_Manager/default/";
const std::string kBoard = kManager + "play_scene(Clone)/main_canvas/root/solitaire_board/";
const std::string kPause = kManager + "pause_scene(Clone)/main_canvas/root/";
const std::string kRescue = kManager + "resurrection_scene(Clone)/main_canvas/root/";
const std::string kReplay = kManager + "replay_default_scene(Clone)/main_canvas/root/";
const std::string kWarning = kManager + "magic_message_scene(Clone)/main_canvas/root/";
const std::string kGiveUp = kManager + "give_up_scene(Clone)/main_canvas/root/";
const std::string kPlayButton =
    kManager + "home_scene(Clone)/main_canvas/root/bottom_pannel/background/play_button";

// Cards are numbered from 1 to 52 with suit and rank both counted from 0. C(0, 0) is 1, C(2, 8) is
// 2 * 13 + 8 + 1 = 35 and C(3, 12) is 52. Zero is never a card, which leaves the sign free for
// marking a card in the deal.
constexpr int C(int suit, int rank) {
    return suit * 13 + rank + 1;
}

// A deal with nothing left to do but a rescue: stock and waste empty, every tableau top
// black and no three up, the aces and twos on their foundations.
SolitaireStart StuckDeal() {
    // The counts have to add up to 52: 8 cards on the foundations, 7 tops and 37 others. Changing
    // the tops or the foundation cards shifts the remainder by itself, because it is computed from
    // what is left.
    SolitaireStart s;
    s.reverse_clone_data = true;
    // These two flags decide whether the pause dialog shows Home and New Deal for this deal.
    s.button_home = true;
    s.button_new_deal = true;
    s.collect_pokers = std::vector<std::vector<int>>(4);
    for (int suit = 0; suit < 4; ++suit)
        s.collect_pokers[static_cast<std::size_t>(suit)] = {C(suit, 0), C(suit, 1)};
    // Suits 0 and 2 have the same colour, so no top can be laid on another, and the ranks skip
    // every second value as well. The foundations wait for rank 2, which is not among these ranks
    // 4 to 10. The numbers are 5, 7, 9, 11, 31, 33 and 35.
    const int tops[7] = {C(0, 4), C(0, 6), C(0, 8), C(0, 10), C(2, 4), C(2, 6), C(2, 8)};
    std::vector<int> rest;
    for (int n = 1; n <= 52; ++n) {
        // The card's rank is (n - 1) % 13, so ranks 0 and 1 are the aces and twos already on the
        // foundations. For n = 14 this gives 0, the ace of suit 1.
        const bool placed =
            (n - 1) % 13 < 2 || std::find(std::begin(tops), std::end(tops), n) != std::end(tops);
        // The negative number marks the card as face down; the positive tops go on last and stay
        // visible.
        if (!placed) rest.push_back(-n);
    }
    s.normal_pokers = std::vector<std::vector<int>>(7);
    // Dealing the 37 cards round robin gives the first two columns 6 cards and the other five 5.
    // With the tops added that is 2 * 7 + 5 * 6 = 44 tableau cards.
    for (std::size_t i = 0; i < rest.size(); ++i) s.normal_pokers[i % 7].push_back(rest[i]);
    for (int i = 0; i < 7; ++i) s.normal_pokers[static_cast<std::size_t>(i)].push_back(tops[i]);
    // Validate answers with an empty text when the deal is sound. It is an EXPECT because a fatal
    // assertion cannot be used in a function that returns a value.
    EXPECT_EQ(s.Validate(), "");
    return s;
}

// Every test starts on the hub of a running game. A test sets the magic charges first, since they
// decide whether the next deal opens with the button bar or the magic card, then starts a deal and
// keeps the board pointer it gets back.
class PlayScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the game starts, so that steps reported during start-up and the first
        // deal are recorded too. Tests that check for an exact list clear it first.
        DebugUnlockHelper::listener = [this](std::string_view step) { steps.emplace_back(step); };
        run.Seed(GameRun::ReturningPlayer());
        // The hook has to run before Start, because the services are scripted for how they answer
        // at start-up.
        ScriptServices();
        run.Start();
        // A fatal failure here makes gtest skip the test body, so no test runs against a game that
        // never reached its hub.
        ASSERT_TRUE(run.RunUntilHub());
        run.Harness().Seconds(1);
    }
    // The listener is static and its lambda holds this fixture's address, so it must be removed
    // before the fixture is destroyed.
    void TearDown() override { DebugUnlockHelper::listener = nullptr; }
    // The phone services before the game starts (the default: all answer at once).
    virtual void ScriptServices() {}

    static mx::Node* At(const std::string& path) { return mx::Scene::Find(path); }
    // A node that does not exist counts as not shown. A false result therefore covers both a
    // hidden button and a dialog that is not open.
    static bool Shown(const std::string& path) {
        mx::Node* n = At(path);
        return n && n->ActiveInHierarchy();
    }
    static std::string Text(const std::string& path) {
        mx::Node* n = At(path);
        auto* label = n ? n->GetComponentInChildren<mx::Label>(true) : nullptr;
        // The marker tells a missing label apart from one whose text is empty, which the message
        // dialog test relies on.
        return label ? label->GetText() : "<none>";
    }
    // Counts open scenes by name prefix, so the "(Clone)" suffix needs no mention. It reads the
    // manager's own list, which is why the tests let a closing dialog finish for about 0.6 s
    // before they expect 0.
    static int Count(std::string_view name) {
        int n = 0;
        for (BaseScene* s : MySceneManager::GetDefault()->GetScenes())
            if (s->node()->name.starts_with(name)) ++n;
        return n;
    }
    // Fires the button's callback directly and skips the raycast that run.Tap goes through. That
    // lets a test press a button covered by a dialog, or press twice with no frame in between. The
    // assertion leaves just this helper, so the calling test goes on after a failure.
    static void Click(const std::string& path) {
        mx::Node* n = At(path);
        auto* b = n ? n->GetComponent<mx::Button>() : nullptr;
        ASSERT_TRUE(b) << path;
        b->onClick.Invoke();
    }
    // Magic charges as the hub keeps them; 0 means no offer.
    static void Charges(int number) {
        // The stamp lies 10 ticks in the past, so a test can tell a clock that was restarted from
        // one that was kept.
        GameData::Get().magic_data = MagicData{number, MySystemHelper::Now().Ticks() - 10};
    }
    // Play on the hub; frames until the deal is dealt and the bar or the magic card is in.
    SolitaireBoard* PlayFromHub() {
        EXPECT_TRUE(run.Tap(kPlayButton));
        return AwaitDeal();
    }
    // Used after any start of a deal, from the hub, the flow, a replay or a new deal. It may
    // return null when the deal never arrives, so callers assert on the result.
    SolitaireBoard* AwaitDeal() {
        EXPECT_TRUE(run.RunUntilPlay());
        SolitaireBoard* board = run.Board();
        EXPECT_TRUE(run.Harness().RunUntil(
            [&] {
                // The board is read again on each check, because a new deal can replace the one
                // that was there when the wait began.
                SolitaireBoard* b = run.Board();
                return b && b->Available() &&
                       (Shown(kBoard + "layout_buttons") || Shown(kBoard + "magic_background"));
            },
            20, "the deal"));
        // A short settling time after the bar or card is active, so the taps that follow do not
        // meet a board still coming to rest.
        run.Harness().Seconds(0.3);
        // The later board wins; the one read before the wait is only a fallback.
        return run.Board() ? run.Board() : board;
    }
    // Needs Charges(0) beforehand: with a magic card on offer the bar is not in, and the hint
    // button could not be tapped. Returns the board with the rescue dialog open and settled over
    // it.
    SolitaireBoard* StuckOnTheFlow() {
        MySolitaireHelper::PlayNormalSoltaireLevel(StuckDeal(), nullptr);
        SolitaireBoard* board = AwaitDeal();
        // A stuck player asks for a hint: with no move and nothing to draw, the deal is lost.
        EXPECT_TRUE(run.Tap(kBoard + "layout_buttons/btn_hint"));
        EXPECT_TRUE(run.Harness().RunUntil([] { return At(kRescue) != nullptr; }, 5, "the rescue offer"));
        run.Harness().Seconds(0.5);
        return board;
    }

    GameRun run;
    // Names of the reported steps, in order of arrival.
    std::vector<std::string> steps;
};

// ---------------------------------------------------------------- pause

TEST_F(PlayScreenTest, PauseTappedTwiceOpensOneDialog) {
    Charges(0);
    SolitaireBoard* board = PlayFromHub();
    ASSERT_TRUE(board);
    Click(kBoard + "layout_buttons/btn_pause");
    // One frame is enough for the first press to begin opening the dialog and too short for it to
    // finish. The second press then lands in the middle of the opening, where a second dialog
    // could slip in.
    run.Harness().Frames(1);
    Click(kBoard + "layout_buttons/btn_pause");
    run.Harness().Seconds(0.5);
    EXPECT_EQ(Count("pause_scene"), 1);
    EXPECT_TRUE(Shown(kPause + "button_layouts/button_new_deal"));
    EXPECT_TRUE(Shown(kPause + "button_layouts/button_home"));
    // An open pause dialog must also stop the deal's clock.
    EXPECT_FALSE(board->game()->timing_system().timing_running);
    ASSERT_TRUE(run.Tap(kPause + "title_background/close_button"));
    run.Harness().Seconds(0.6);
    EXPECT_EQ(Count("pause_scene"), 0);
}

TEST_F(PlayScreenTest, ReplayWithAStreakWarnsThenDealsTheSameCardsAgain) {
    Charges(1);
    SolitaireBoard* board = PlayFromHub();
    ASSERT_TRUE(board);
    // Past the offer: a stock tap withdraws it and the bar comes in.
    ASSERT_TRUE(run.Tap(kBoard + "collect_next_layouts/next_layouts/next_hide_pokers"));
    run.Harness().Seconds(1.5);
    // A copy, since the replay may replace or change the board this start was read from.
    const SolitaireStart first = board->solitaire_start;
    const int started = GameData::Get().play_number;
    // Set once the deal is under way, so that leaving it puts a streak at risk and the warning has
    // something to warn about.
    MagicHelper::win_number = 2;
    ASSERT_TRUE(run.Tap(kBoard + "layout_buttons/btn_pause"));
    run.Harness().Seconds(0.5);
    ASSERT_TRUE(run.Tap(kPause + "button_layouts/button_replay"));
    run.Harness().Seconds(0.5);
    ASSERT_TRUE(Shown(kWarning + "confirm_button")) << "the streak warning first";
    // Showing the warning costs nothing yet; the streak falls to 0 with the confirmation further
    // down.
    EXPECT_EQ(MagicHelper::GetWinNumber(), 2);
    ASSERT_TRUE(run.Tap(kWarning + "confirm_button"));
    SolitaireBoard* again = AwaitDeal();
    ASSERT_TRUE(again);
    EXPECT_EQ(MagicHelper::GetWinNumber(), 0);
    EXPECT_EQ(GameData::Get().play_number, started) << "no new started game";
    // The starts are compared and not the current piles, because the stock tap above has already
    // moved a card.
    EXPECT_EQ(again->solitaire_start.normal_pokers, first.normal_pokers);
    EXPECT_EQ(again->solitaire_start.next_hide_pokers, first.next_hide_pokers);
    // The stock tap made before the replay must not be carried over into the new attempt.
    EXPECT_EQ(again->game()->moves_system().PlayMoves(), 0);
    EXPECT_EQ(Count("magic_message_scene"), 0);
}

TEST_F(PlayScreenTest, NewDealAndHomeGoThroughTheGiveUpWarning) {
    Charges(0);
    SolitaireBoard* board = PlayFromHub();
    ASSERT_TRUE(board);
    const SolitaireStart first = board->solitaire_start;
    MagicHelper::win_number = 3;
    ASSERT_TRUE(run.Tap(kBoard + "layout_buttons/btn_pause"));
    run.Harness().Seconds(0.5);
    ASSERT_TRUE(run.Tap(kPause + "button_layouts/button_new_deal"));
    run.Harness().Seconds(0.5);
    // Nothing at stake but the streak: its warning; closing it keeps deal and streak.
    ASSERT_TRUE(Shown(kWarning + "resume_button"));
    ASSERT_TRUE(run.Tap(kWarning + "resume_button"));
    run.Harness().Seconds(0.5);
    // Comparing the pointer shows that the same board is still there and was not dealt again.
    EXPECT_EQ(run.Board(), board);
    EXPECT_EQ(MagicHelper::GetWinNumber(), 3);
    // With rewards at stake, the give-up warning lists them; its yes deals anew.
    board->puzzle_system->box.label_number = 2;
    // The pause dialog is still open beneath the closed warning, so its button can be tapped again
    // without pausing anew.
    ASSERT_TRUE(run.Tap(kPause + "button_layouts/button_new_deal"));
    run.Harness().Seconds(0.5);
    ASSERT_TRUE(Shown(kGiveUp + "sure_button"));
    // Read just before the confirmation, so that the difference of one belongs to this new deal
    // alone.
    const int started = GameData::Get().play_number;
    ASSERT_TRUE(run.Tap(kGiveUp + "sure_button"));
    SolitaireBoard* fresh = AwaitDeal();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(GameData::Get().play_number, started + 1);
    EXPECT_EQ(MagicHelper::GetWinNumber(), 0);
    // Home, through the streak warning again.
    MagicHelper::win_number = 1;
    ASSERT_TRUE(run.Tap(kBoard + "layout_buttons/btn_pause"));
    run.Harness().Seconds(0.5);
    ASSERT_TRUE(run.Tap(kPause + "button_layouts/button_home"));
    run.Harness().Seconds(0.5);
    ASSERT_TRUE(run.Tap(kWarning + "confirm_button"));
    EXPECT_TRUE(run.RunUntilHub());
    EXPECT_EQ(MagicHelper::GetWinNumber(), 0);
}

TEST_F(PlayScreenTest, TheFirstDealOffersOnlyReplayAndOpensTheHelpPages) {
    GameData& data = GameData::Get();
    // Turns the returning player into one who has yet to play: no tutorial seen and no game
    // started. Both must be set before the deal starts, as the flow decides by them which buttons
    // and pages to show.
    data.play_level_tutorial = false;
    data.play_number = 0;
    Charges(0);
    ASSERT_TRUE(MySolitaireHelper::PlayNormalSoltaireLevel(nullptr));
    SolitaireBoard* board = AwaitDeal();
    ASSERT_TRUE(board);
    EXPECT_TRUE(At(kManager + "tutorial_scene(Clone)")) << "the help pages";
    EXPECT_FALSE(Shown(kBoard + "default_layouts/btn_settings"));
    EXPECT_FALSE(Shown(kBoard + "default_layouts/btn_theme"));
    // The help pages lie on top of the play screen and would take the tap meant for the pause
    // button.
    MySceneManager::GetDefault()->Close(MySceneManager::GetDefault()->GetTopScene());
    run.Harness().Seconds(0.6);
    ASSERT_TRUE(run.Tap(kBoard + "layout_buttons/btn_pause"));
    run.Harness().Seconds(0.5);
    EXPECT_TRUE(Shown(kPause + "button_layouts/button_replay"));
    EXPECT_FALSE(Shown(kPause + "button_layouts/button_new_deal"));
    EXPECT_FALSE(Shown(kPause + "button_layouts/button_home"));
    // The row closed up: replay stands where the row's middle is.
    mx::Node* replay = At(kPause + "button_layouts/button_replay");
    ASSERT_TRUE(replay);
    // With two of the three buttons hidden, the remaining one has to move to the row's centre at
    // 0; the tolerance allows for a rounding of one unit.
    EXPECT_NEAR(replay->position.y, 0, 1);
}

TEST_F(PlayScreenTest, PauseShowsTheButtonsTheDealAllowsInARowWithoutGaps) {
    Charges(0);
    SolitaireBoard* board = PlayFromHub();
    ASSERT_TRUE(board);
    // The cards stay the same in every round and just the two flags change, so a difference in the
    // row can come from nothing else.
    const SolitaireStart dealt = board->solitaire_start;
    const struct {
        bool new_deal, home;
    } cases[] = {{true, true}, {false, true}, {false, false}};  // normal, daily challenge, first deal
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.new_deal) + std::to_string(c.home));
        SolitaireStart start = dealt;
        start.button_new_deal = c.new_deal;
        start.button_home = c.home;
        // The round before leaves its pause dialog open; the next deal is started over it.
        MySolitaireHelper::PlayNormalSoltaireLevel(start, nullptr);
        ASSERT_TRUE(AwaitDeal());
        ASSERT_TRUE(run.Tap(kBoard + "layout_buttons/btn_pause"));
        run.Harness().Seconds(0.6);
        const std::string row = kPause + "button_layouts/";
        EXPECT_TRUE(Shown(row + "button_replay"));
        EXPECT_EQ(Shown(row + "button_new_deal"), c.new_deal);
        EXPECT_EQ(Shown(row + "button_home"), c.home);
        // The shown buttons stand evenly about the row's middle.
        std::vector<float> ys;
        for (const char* b : {"button_replay", "button_new_deal", "button_home"})
            if (Shown(row + b)) ys.push_back(At(row + b)->position.y);
        // The first and last shown buttons must mirror each other about 0. With three or two
        // buttons that means y and -y; with one, front and back are the same button, so y must be
        // within 0.5 of 0.
        EXPECT_NEAR(ys.front(), -ys.back(), 1);
        // The symmetry test says nothing about a middle button, so with three shown it is checked
        // on its own.
        if (ys.size() == 3) {
            EXPECT_NEAR(ys[1], 0, 1);
        }
    }
}

TEST_F(PlayScreenTest, TheBackKeyPausesThePlayScreenAndClosesThePause) {
    Charges(0);
    SolitaireBoard* board = PlayFromHub();
    ASSERT_TRUE(board);
    // Under a tap's card lock the key does nothing, as the button would.
    ASSERT_TRUE(run.Tap(kBoard + "collect_next_layouts/next_layouts/next_hide_pokers"));
    // Sent before any further time is advanced, while the card lock from the tap still holds.
    run.Back();
    EXPECT_EQ(Count("pause_scene"), 0);
    run.Harness().Seconds(0.5);
    // Drops what the start of the deal reported, so the list below must hold exactly one entry.
    steps.clear();
    run.Back();
    run.Harness().Seconds(0.6);
    EXPECT_EQ(Count("pause_scene"), 1);
    EXPECT_EQ(steps, std::vector<std::string>{"start_pause"});
    // The same key now has another meaning: with the pause dialog on top it closes that dialog and
    // leaves the play screen alone.
    run.Back();
    run.Harness().Seconds(0.6);
    EXPECT_EQ(Count("pause_scene"), 0);
    EXPECT_EQ(run.Board(), board) << "the deal goes on";
}

TEST_F(PlayScreenTest, WithoutTheirTemplatesNoDialogOpensAndThePlayerStaysOnTheDeal) {
    Charges(0);
    MySolitaireHelper::PlayNormalSoltaireLevel(StuckDeal(), nullptr);
    // The deal has to be up before the bundle goes away, so that what fails afterwards is the
    // opening of the dialogs and not the play screen.
    SolitaireBoard* board = AwaitDeal();
    ASSERT_TRUE(board);
    for (const auto& bundle : mx::AssetBundles::GetAllLoadedAssetBundles())
        if (bundle->Name() == "common.assetbundle") {
            mx::AssetBundles::Unload(bundle, false);
            // Leaving at once keeps the loop from walking on through a list that the unloading may
            // have changed.
            break;
        }
    // Forgets earlier lines, so the log checks below can match only what this test causes from
    // here on.
    mx::log::ClearRecent();
    ASSERT_TRUE(run.Tap(kBoard + "layout_buttons/btn_pause"));
    run.Harness().Seconds(0.5);
    EXPECT_EQ(Count("pause_scene"), 0);
    EXPECT_TRUE(AppHarness::LogContains("pause_scene.prefab cannot be opened"));
    ASSERT_TRUE(run.Tap(kBoard + "layout_buttons/btn_hint"));  // stuck: the loss
    run.Harness().Seconds(1);
    // The deal is lost but cannot offer a rescue. The player must keep the board instead of being
    // left without a screen.
    EXPECT_EQ(Count("resurrection_scene"), 0);
    EXPECT_TRUE(AppHarness::LogContains("resurrection_scene.prefab cannot be opened"));
    EXPECT_EQ(run.Board(), board);
    // The replay offer alone: the same.
    MySolitaireHelper::OfferReplay(board->solitaire_start, nullptr);
    EXPECT_TRUE(AppHarness::LogContains("replay_default_scene.prefab cannot be opened"));
    EXPECT_EQ(run.Board(), board);
}

TEST_F(PlayScreenTest, APlayScreenWithoutABoardGoesBackToTheHub) {
    // The node carries the screen's component but none of the children a loaded play screen has,
    // so there is no board to find.
    mx::Node* bare = mx::Node::Create("play_scene(Clone)");
    auto* play = bare->AddComponent<PlayScene>();
    // The screen has to be on the manager's stack before StartPlay, since the way back to the hub
    // starts from there.
    ASSERT_TRUE(MySceneManager::GetDefault()->Navigation<PlayScene>(bare, {}, {}, 0));
    mx::log::ClearRecent();
    play->StartPlay(StuckDeal(), nullptr, nullptr);
    EXPECT_TRUE(AppHarness::LogContains("the play screen has no board"));
    EXPECT_TRUE(run.RunUntilHub(5));
}

// ---------------------------------------------------------------- controls and locks

TEST_F(PlayScreenTest, UndoWorksUnderTheDragLockWhileTheOtherControlsWait) {
    Charges(0);
    SolitaireBoard* board = PlayFromHub();
    ASSERT_TRUE(board);
    ASSERT_TRUE(run.Tap(kBoard + "collect_next_layouts/next_layouts/next_hide_pokers"));  // a draw
    run.Harness().Seconds(0.5);
    // The draw must have left something to undo, or the undo below would prove nothing.
    ASSERT_TRUE(board->game()->step_buffer_system().HasBuffer());
    const int moves = board->game()->moves_system().PlayMoves();
    // The drag lock alone, as a card flying home leaves it (no play step outlasts the undo
    // lock with it, so it is set here directly).
    const_cast<board::DisableSystem&>(board->game()->disable_system()).DisableDrag(1);
    steps.clear();
    // Direct clicks, so that a refusal comes from the controls' own check of the lock and not from
    // a blocked raycast.
    Click(kBoard + "layout_buttons/btn_pause");
    Click(kBoard + "layout_buttons/btn_hint");
    Click(kBoard + "default_layouts/btn_settings");
    Click(kBoard + "default_layouts/btn_theme");
    run.Harness().Frames(2);
    EXPECT_EQ(Count("pause_scene"), 0);
    EXPECT_EQ(Count("setting_scene"), 0);
    EXPECT_TRUE(steps.empty());
    EXPECT_FALSE(board->hint_system->hint_running);
    Click(kBoard + "layout_buttons/btn_undo");
    run.Harness().Frames(1);
    // Undo takes the card back but not the count: with 1 move after the draw, the undo makes it 2.
    EXPECT_EQ(board->game()->moves_system().PlayMoves(), moves + 1) << "an undo counts as a move";
    // The drawn card has gone back to the stock, so the undo really ran under the lock that
    // stopped the other four controls.
    EXPECT_TRUE(board->game()->piles()[board::kWaste].Empty());
}

TEST_F(PlayScreenTest, PauseAndThemeAreReportedOnlyWhileTheBoardTakesInput) {
    Charges(0);
    SolitaireBoard* board = PlayFromHub();
    ASSERT_TRUE(board);
    // The listener was in place before the deal, and starting play is the first step it hears of.
    EXPECT_EQ(steps.front(), "start_play");
    steps.clear();
    Click(kBoard + "default_layouts/btn_theme");
    run.Harness().Seconds(0.6);
    EXPECT_EQ(steps, std::vector<std::string>{"start_theme"});
    EXPECT_EQ(Count("theme_scene"), 1);
    run.Back();  // the theme screen closes on the back key
    run.Harness().Seconds(0.6);
    ASSERT_EQ(Count("theme_scene"), 0);
    steps.clear();
    // A tap's card lock: nothing opens, nothing is reported.
    ASSERT_TRUE(run.Tap(kBoard + "collect_next_layouts/next_layouts/next_hide_pokers"));
    Click(kBoard + "layout_buttons/btn_pause");
    Click(kBoard + "default_layouts/btn_theme");
    EXPECT_TRUE(steps.empty());
    // Long enough for the card lock to run out, after which the same click is accepted.
    run.Harness().Seconds(0.5);
    Click(kBoard + "layout_buttons/btn_pause");
    // No frame runs between the click and this check, so the step is reported within the click
    // itself.
    EXPECT_EQ(steps, std::vector<std::string>{"start_pause"});
}

// ---------------------------------------------------------------- rescue

// The ad service never starts: no rewarded video is ever ready.
class PlayScreenNoVideoTest : public PlayScreenTest {
protected:
    void ScriptServices() override {
        // Without an answer at start-up no video can be loaded, which leaves coins as the way to
        // pay for a rescue.
        run.services.ads->start_answer = mx::platform::ScriptedAds::StartAnswer::NeverAnswers;
    }
};

TEST_F(PlayScreenNoVideoTest, RescueWithCoins) {
    // RecordBooster takes a change and not a new balance, so the difference to 30 is booked. A
    // starting balance of 100 would be booked as -70.
    BoosterHelper::RecordBooster("booster_coins", 30 - BoosterHelper::GetBoosterNumber("booster_coins"), 1,
                                 false);
    ASSERT_EQ(BoosterHelper::GetBoosterNumber("booster_coins"), 30);
    Charges(0);
    run.Harness().Seconds(0.1);
    SolitaireBoard* board = StuckOnTheFlow();
    ASSERT_TRUE(board);
    EXPECT_FALSE(Shown(kRescue + "button_video"));
    EXPECT_TRUE(Shown(kRescue + "button_booster_coins"));
    // The price the following numbers rest on: 30 coins pay for one rescue and leave 5.
    EXPECT_EQ(Text(kRescue + "button_booster_coins/layouts/label"), "25");
    // Set to false first, so that the true expected below can come only from the rescue.
    GameData::Get().level_easy = false;
    Click(kRescue + "button_booster_coins");
    // Both clicks fall into the same frame, before the dialog could close or the first payment
    // could show on screen.
    Click(kRescue + "button_booster_coins");  // the second tap of a double tap
    run.Harness().Frames(2);
    EXPECT_EQ(BoosterHelper::GetBoosterNumber("booster_coins"), 5);
    EXPECT_TRUE(GameData::Get().level_easy);
    ASSERT_TRUE(run.Harness().RunUntil([&] { return !board->resurrection_system->resurrection_running; }, 5));
    // The stuck deal starts with 8 cards on the foundations, and a rescue sends up one more.
    EXPECT_EQ(board->game()->piles().FoundationCardCount(), 9);
    // The rescue is not recorded and clears the way back, so a player cannot undo past it.
    EXPECT_FALSE(board->game()->step_buffer_system().HasBuffer());
    EXPECT_FALSE(board->game()->disable_system().AvailableUndo()) << "undo waits 1 s from the card's lift";
    run.Harness().Seconds(1);
    EXPECT_TRUE(board->game()->disable_system().AvailableUndo());
    // Starts the game again from the saved record, without giving it extra time to save after the
    // checks above.
    run.Restart();
    ASSERT_TRUE(run.RunUntilHub());
    EXPECT_EQ(BoosterHelper::GetBoosterNumber("booster_coins"), 5) << "saved that frame";
}

TEST_F(PlayScreenNoVideoTest, RescueWithoutEnoughCoinsOpensTheStoreAndStays) {
    // One coin short of the price of 25, the closest case that must be refused.
    BoosterHelper::RecordBooster("booster_coins", 24 - BoosterHelper::GetBoosterNumber("booster_coins"), 1,
                                 false);
    Charges(0);
    SolitaireBoard* board = StuckOnTheFlow();
    ASSERT_TRUE(board);
    Click(kRescue + "button_booster_coins");
    run.Harness().Seconds(1);
    EXPECT_EQ(Count("store_scene"), 1) << "the coin store";
    // The offer stays open under the store, so a player who buys coins can come back to it.
    EXPECT_EQ(Count("resurrection_scene"), 1);
    EXPECT_EQ(BoosterHelper::GetBoosterNumber("booster_coins"), 24);
}

TEST_F(PlayScreenTest, GiveUpWithTokensAtStakeTipsFirstThenOffersTheReplay) {
    Charges(0);
    SolitaireBoard* board = StuckOnTheFlow();
    ASSERT_TRUE(board);
    // The rescue dialog read the tokens when it opened: open a fresh one with 3 at stake.
    MySceneManager::GetDefault()->Close(MySceneManager::GetDefault()->GetTopScene());
    run.Harness().Seconds(0.6);
    board->puzzle_system->box.label_number = 3;
    // Offers the rescue directly, so the loss does not have to be played out a second time.
    MySolitaireHelper::OfferResurrection(board, board->solitaire_start, nullptr);
    run.Harness().Seconds(0.5);
    ASSERT_TRUE(run.Tap(kRescue + "button_give_up"));
    run.Harness().Seconds(0.5);
    // The first tap shows what would be lost and keeps the dialog open; the second tap below is
    // the one that gives up.
    EXPECT_EQ(Count("resurrection_scene"), 1);
    mx::Node* tip = mx::Scene::Find(kManager + "resurrection_scene(Clone)");
    ASSERT_TRUE(tip);
    bool x3 = false;
    // Looks through every label of the dialog, so the check does not depend on where the tip
    // places its rewards.
    for (mx::Label* l : tip->GetComponentsInChildren<mx::Label>(true)) x3 = x3 || l->GetText() == "x3";
    EXPECT_TRUE(x3) << "the tip lists the 3 puzzle tokens";
    ASSERT_TRUE(run.Tap(kRescue + "button_give_up"));
    run.Harness().Seconds(0.6);
    ASSERT_TRUE(Shown(kReplay + "replay_button"));
    EXPECT_TRUE(Shown(kReplay + "cancel_button"));
    ASSERT_TRUE(run.Tap(kReplay + "replay_button"));
    SolitaireBoard* again = AwaitDeal();
    ASSERT_TRUE(again);
    // A newly shuffled deal would have none on the foundations, so 8 identifies the replayed one.
    EXPECT_EQ(again->game()->piles().FoundationCardCount(), 8) << "the same stuck deal";
}

TEST_F(PlayScreenTest, AScriptedVideoIsTheOnlyWayWhenLoaded) {
    Charges(0);
    // The unearned round comes first and leaves its offer open; the second round then starts a
    // fresh stuck deal over it.
    for (auto answer :
         {mx::platform::ScriptedAds::ShowAnswer::NotEarned, mx::platform::ScriptedAds::ShowAnswer::Earned}) {
        SCOPED_TRACE(static_cast<int>(answer));
        SolitaireBoard* board = StuckOnTheFlow();
        ASSERT_TRUE(board);
        EXPECT_TRUE(Shown(kRescue + "button_video"));
        EXPECT_FALSE(Shown(kRescue + "button_booster_coins")) << "hidden even with coins";
        run.services.ads->Script(mx::platform::AdFormat::Rewarded) = {
            mx::platform::ScriptedAds::LoadAnswer::Loaded, 0, answer, 0.5};
        // Taken before the video, since the rescue must leave the coins alone whether or not the
        // video was watched to its end.
        const int coins = BoosterHelper::GetBoosterNumber("booster_coins");
        ASSERT_TRUE(run.Tap(kRescue + "button_video"));
        // Two waits follow each other: real time for the scripted video, then game time for the
        // rescue and the closing dialog.
        run.Harness().RealSeconds(2);
        run.Harness().Seconds(2);
        EXPECT_EQ(BoosterHelper::GetBoosterNumber("booster_coins"), coins);
        if (answer == mx::platform::ScriptedAds::ShowAnswer::Earned) {
            EXPECT_EQ(Count("resurrection_scene"), 0);
            EXPECT_EQ(board->game()->piles().FoundationCardCount(), 9);
        } else {
            // A video that earned nothing must not cost the player the offer, and no card may go
            // up.
            EXPECT_EQ(Count("resurrection_scene"), 1);
            EXPECT_EQ(board->game()->piles().FoundationCardCount(), 8);
        }
    }
}

TEST_F(PlayScreenTest, GiveUpWithAStreakWarnsFirstClosingKeepsItAndANewDealFollows) {
    Charges(0);
    SolitaireBoard* board = StuckOnTheFlow();
    ASSERT_TRUE(board);
    // Set after the loss and with no tokens on the board, so the streak is the single thing at
    // stake when the player gives up.
    MagicHelper::win_number = 4;
    ASSERT_TRUE(run.Tap(kRescue + "button_give_up"));
    run.Harness().Seconds(0.5);
    ASSERT_TRUE(Shown(kWarning + "resume_button")) << "nothing at stake but the streak: its warning";
    ASSERT_TRUE(run.Tap(kWarning + "resume_button"));
    run.Harness().Seconds(0.6);
    EXPECT_EQ(MagicHelper::GetWinNumber(), 4);
    EXPECT_EQ(Count("resurrection_scene"), 1) << "still offered";
    // Closing the warning must not let the flow move on to the replay offer.
    EXPECT_EQ(Count("replay_default_scene"), 0);
    ASSERT_TRUE(run.Tap(kRescue + "button_give_up"));
    run.Harness().Seconds(0.5);
    ASSERT_TRUE(run.Tap(kWarning + "confirm_button"));
    run.Harness().Seconds(0.6);
    EXPECT_EQ(MagicHelper::GetWinNumber(), 0);
    EXPECT_EQ(Count("magic_message_scene"), 0) << "the warning goes with the offer";
    EXPECT_EQ(Count("resurrection_scene"), 0);
    ASSERT_TRUE(Shown(kReplay + "cancel_button"));
    const int started = GameData::Get().play_number;
    ASSERT_TRUE(run.Tap(kReplay + "cancel_button"));
    SolitaireBoard* fresh = AwaitDeal();
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, board);
    EXPECT_EQ(GameData::Get().play_number, started + 1) << "a new deal";
    // The stuck deal would show 8 here, so 0 confirms that other cards were dealt.
    EXPECT_EQ(fresh->game()->piles().FoundationCardCount(), 0);
}

TEST_F(PlayScreenNoVideoTest, OneRescueOfferAtATimeAndNoPaymentForARescueThatCannotRun) {
    // Enough for two rescues at 25, so a wrong payment would lower the balance instead of failing
    // for lack of coins.
    BoosterHelper::RecordBooster("booster_coins", 60 - BoosterHelper::GetBoosterNumber("booster_coins"), 1,
                                 false);
    Charges(0);
    SolitaireBoard* board = StuckOnTheFlow();
    ASSERT_TRUE(board);
    // The loss reported again while the offer is up: still one offer.
    board->LevelFaild();
    board->LevelFaild();
    run.Harness().Seconds(0.5);
    EXPECT_EQ(Count("resurrection_scene"), 1);
    // A rescue already on its way (a second request is ignored): paying now would buy nothing.
    board->Resurrection();
    // The second call comes while the first is still pending; the count of 9 at the end shows it
    // added no second card.
    board->Resurrection();
    run.Harness().Frames(1);
    // Makes sure the click below really meets a rescue in progress, as the rest of the test
    // depends on it.
    ASSERT_TRUE(board->resurrection_system->resurrection_running);
    mx::log::ClearRecent();
    Click(kRescue + "button_booster_coins");
    run.Harness().Frames(2);
    EXPECT_EQ(BoosterHelper::GetBoosterNumber("booster_coins"), 60) << "nothing spent";
    EXPECT_TRUE(AppHarness::LogContains("nothing is spent"));
    ASSERT_TRUE(run.Harness().RunUntil([&] { return !board->resurrection_system->resurrection_running; }, 5));
    run.Harness().Seconds(0.6);
    EXPECT_EQ(Count("resurrection_scene"), 0) << "answered Cancel";
    EXPECT_EQ(board->game()->piles().FoundationCardCount(), 9) << "one card up, not two";
}

// ---------------------------------------------------------------- the magic card

TEST_F(PlayScreenTest, MagicCardFromFullChargesSendsTheAcesUp) {
    // 3 is the full number of charges here, which decides what happens to the recharge clock when
    // one is spent.
    Charges(3);
    SolitaireBoard* board = PlayFromHub();
    ASSERT_TRUE(board);
    ASSERT_TRUE(Shown(kBoard + "magic_background"));
    // The bar and the card take turns: while the offer stands, the bar stays out.
    EXPECT_FALSE(Shown(kBoard + "layout_buttons"));
    auto* image = At(kBoard + "magic_background")->GetComponent<mx::Image>();
    ASSERT_TRUE(image && image->GetSprite());
    EXPECT_NE(image->SpriteName().find("magic_card_spark"), std::string::npos);
    const std::int64_t before = MySystemHelper::Now().Ticks();
    ASSERT_TRUE(run.Tap(kBoard + "magic_background/button_play"));
    run.Harness().Frames(2);
    EXPECT_EQ(GameData::Get().magic_data->number, 2);
    // Spending from full starts the recharge clock. The old stamp lay 10 ticks before the deal
    // began, so a kept one would be smaller than this reading.
    EXPECT_GE(GameData::Get().magic_data->last_time, before);
    ASSERT_TRUE(run.Harness().RunUntil([&] { return Shown(kBoard + "layout_buttons"); }, 5, "the bar"));
    run.Harness().Seconds(2);
    EXPECT_EQ(board->game()->piles().FoundationCardCount(), 4);
    // Four aces at 10 points each.
    EXPECT_EQ(board->game()->score_system().TotalScore(), 40);
    EXPECT_FALSE(board->game()->step_buffer_system().HasBuffer());
    auto* undo = At(kBoard + "layout_buttons/btn_undo")->GetComponent<mx::Button>();
    // With nothing recorded there is nothing to undo, and the button has to show it.
    EXPECT_FALSE(undo->interactable);
    EXPECT_FALSE(board->resurrection_system->resurrection_running);
    // Saved: a new process finds 2 charges.
    run.Harness().Frames(2);
    run.Restart();
    ASSERT_TRUE(run.RunUntilHub());
    ASSERT_TRUE(GameData::Get().magic_data);
    EXPECT_EQ(GameData::Get().magic_data->number, 2);
}

TEST_F(PlayScreenTest, MagicBelowFullKeepsTheRechargeClockAndAMoveWithdrawsTheOffer) {
    Charges(2);
    // Below full a recharge is already running, so spending must leave this stamp untouched;
    // restarting it would cost the player the time already waited.
    const std::int64_t then = GameData::Get().magic_data->last_time;
    SolitaireBoard* board = PlayFromHub();
    ASSERT_TRUE(board);
    // The card's background is a button of its own and plays the magic just as the play button on
    // it does.
    Click(kBoard + "magic_background");
    run.Harness().Seconds(0.1);
    EXPECT_EQ(GameData::Get().magic_data->number, 1);
    EXPECT_EQ(GameData::Get().magic_data->last_time, then);
    // Lets the magic finish before the next deal is started.
    run.Harness().Seconds(3);

    // A new deal with the offer up: a stock tap pops it away and keeps the charge.
    ASSERT_TRUE(MySolitaireHelper::PlayNormalSoltaireLevel(nullptr));
    board = AwaitDeal();
    ASSERT_TRUE(Shown(kBoard + "magic_background"));
    ASSERT_TRUE(run.Tap(kBoard + "collect_next_layouts/next_layouts/next_hide_pokers"));
    run.Harness().Seconds(0.7);
    EXPECT_FALSE(Shown(kBoard + "magic_background"));
    // At 0.7 s the card is gone and the bar is not yet in; 0.25 s later the bar must be there.
    // Changing either animation's length means adjusting these two waits.
    EXPECT_FALSE(Shown(kBoard + "layout_buttons"));
    run.Harness().Seconds(0.25);
    EXPECT_TRUE(Shown(kBoard + "layout_buttons"));
    EXPECT_EQ(GameData::Get().magic_data->number, 1);
}

TEST_F(PlayScreenTest, ACardTheTableCannotGiveIsNotOfferedAndAMissingPictureFallsBack) {
    // A card that removes nothing is refused with a warning, one without a picture is still
    // offered with a warning, and one asking for 20 is offered silently with a lower number.
    const struct {
        MagicItemConfig card;
        bool offered;
        std::string warning;
    } cases[] = {
        {{"spark", 0, 0}, false, "no magic card for a streak of 0"},
        {{"nowhere", 0, 1}, true, "no picture"},
        {{"spark", 0, 20}, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card.identifier + std::to_string(c.card.remove_number));
        // The table is cut down to this one card, so the flow has no other to choose. It must be
        // replaced before the deal starts, when the offer is made.
        MagicHelper::config.magic_item_configs = {c.card};
        Charges(3);
        mx::log::ClearRecent();
        MySolitaireHelper::PlayNormalSoltaireLevel(nullptr);
        SolitaireBoard* board = AwaitDeal();
        ASSERT_TRUE(board);
        EXPECT_EQ(Shown(kBoard + "magic_background"), c.offered);
        // Without an offer the bar has to come in at once, or the player would have no controls.
        EXPECT_EQ(Shown(kBoard + "layout_buttons"), !c.offered);
        if (!c.warning.empty()) {
            EXPECT_TRUE(AppHarness::LogContains(c.warning));
        }
        EXPECT_EQ(GameData::Get().magic_data->number, 3) << "nothing spent";
        if (c.offered) {
            ASSERT_TRUE(run.Play()->OfferedMagic());
            // A suit has 13 cards, so the 20 in the last case must have been brought down to 13 or
            // less.
            EXPECT_LE(run.Play()->OfferedMagic()->remove_number, 13);
        }
    }
}

TEST_F(PlayScreenTest, AReplayMidMagicLeavesRecordingOnAndTheCardsInPlace) {
    Charges(3);
    SolitaireBoard* board = PlayFromHub();
    ASSERT_TRUE(board);
    ASSERT_TRUE(board->solitaire_start.string_start);
    // Calls the board directly and passes over the offer, so the moment of the replay can be timed
    // from here.
    board->PlayMagic(3);
    // Chosen to fall while the cards are still flying; the assertion after it fails if the magic
    // has already ended.
    run.Harness().Seconds(0.35);
    ASSERT_TRUE(board->resurrection_system->resurrection_running);
    board->LevelReplay();
    EXPECT_FALSE(board->resurrection_system->resurrection_running);
    // The magic's own moves are not recorded. If the replay left recording off, later moves of the
    // new attempt could not be undone.
    EXPECT_FALSE(board->game()->step_buffer_system().BufferDisabled());
    EXPECT_EQ(board->game()->piles().FoundationCardCount(), 0);
    // The play screen must still have its raycaster, as taps reach the cards through it.
    EXPECT_TRUE(board->play_scene->GetGraphicRaycaster());
    run.Harness().Seconds(1);
    // A step left over from the interrupted magic would act within this second and disturb the
    // piles. CheckInvariant answers with an empty text when they are in order.
    EXPECT_EQ(board->game()->CheckInvariant(), "");
}

// ---------------------------------------------------------------- the small dialogs

TEST_F(PlayScreenTest, TheMessageDialogWithoutButtonTextsAnswersEachButton) {
    const std::string root = kManager + "message_box_scene(Clone)/main_canvas/root/";
    // Three ways out but two answers: the corner cross counts as a no, like the close button.
    for (const auto& [button, sure] : {std::pair{"sure_button", true}, std::pair{"close_button", false},
                                       std::pair{"title_background/close_button", false}}) {
        SCOPED_TRACE(button);
        auto* message = MySceneManager::GetDefault()->Popup<MessageScene>("message_box_scene.prefab");
        ASSERT_TRUE(message);
        std::vector<bool> answers;
        message->StartMessage("T", "M", [&](bool yes) { answers.push_back(yes); });
        EXPECT_EQ(Text(root + "sure_button/label"), "");
        EXPECT_EQ(Text(root + "close_button/label"), "");
        EXPECT_EQ(Text(root + "background/title_label"), "T");
        EXPECT_EQ(Text(root + "message_label"), "M");
        Click(root + button);
        EXPECT_EQ(answers, std::vector<bool>{sure});
        EXPECT_EQ(Count("message_box_scene"), 1) << "the opener closes it";
        // The dialog only reports the answer, so each round has to close it before the next opens
        // another under the same path.
        MySceneManager::GetDefault()->Close(message);
        run.Harness().Seconds(0.6);
    }
}

TEST_F(PlayScreenTest, TheRewardDialogPaysItsAmountOrTwiceItAfterAWatchedVideo) {
    // Scripted before either dialog opens, so a video is ready when the second round asks for one.
    run.services.ads->Script(mx::platform::AdFormat::Rewarded) = {
        mx::platform::ScriptedAds::LoadAnswer::Loaded, 0, mx::platform::ScriptedAds::ShowAnswer::Earned, 0.5};
    for (bool watch : {false, true}) {
        SCOPED_TRACE(watch);
        auto* reward = MySceneManager::GetDefault()->Popup<RewardScene>("reward_scene.prefab");
        ASSERT_TRUE(reward);
        // By the dialog's own node: a closed one may still hang under the manager.
        const mx::Weak<RewardScene> dialog(reward);
        auto number = [&] {
            mx::Node* n =
                dialog.Get()
                    ? dialog.Get()->node()->Find("main_canvas/root/booster_rewards/booster_rotation/number")
                    : nullptr;
            auto* label = n ? n->GetComponent<mx::Label>() : nullptr;
            return label ? label->GetText() : "<none>";
        };
        // Does nothing when the dialog or button is missing, unlike Click, because some presses
        // here come after the dialog may have closed.
        auto press = [&](std::string_view button) {
            mx::Node* n =
                dialog.Get()
                    ? dialog.Get()->node()->Find(std::string("main_canvas/root/") + std::string(button))
                    : nullptr;
            if (auto* b = n ? n->GetComponent<mx::Button>() : nullptr) b->onClick.Invoke();
        };
        // Collects every answer, so that paying twice would show up as a second entry.
        std::vector<int> paid;
        reward->StartReward(150, [&](int n) { paid.push_back(n); });
        EXPECT_EQ(number(), "x150");
        press("close_button");  // inert until it has popped in
        EXPECT_TRUE(paid.empty());
        run.Harness().Seconds(1);
        if (watch) {
            press("watch_button");
            // 150 doubled. The number changes first and the answer follows later, without another
            // press.
            EXPECT_TRUE(run.Harness().RunUntil([&] { return number() == "x300"; }, 5, "the doubled number"));
            press("close_button");  // paid: the buttons are inert again
            EXPECT_TRUE(run.Harness().RunUntil([&] { return !paid.empty(); }, 5, "the answer"));
            // A single payment of 300, although the close button was pressed in between; that
            // press must not add the plain 150.
            EXPECT_EQ(paid, std::vector<int>{300});
        } else {
            press("close_button");
            // The second tap of a double tap, which must not pay the 150 again.
            press("close_button");
            EXPECT_EQ(paid, std::vector<int>{150});
        }
        run.Harness().Seconds(0.6);
        EXPECT_EQ(Count("reward_scene"), 0);
    }
}

}  // namespace
