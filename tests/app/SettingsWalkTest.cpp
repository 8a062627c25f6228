// Walks through the whole game from the hub, as a player goes: settings and their switches
// kept across restarts, languages relabelling what is open, the hand and draw mode reaching
// the next deal, statistics after real wins, rewards a killed process left pending, and
// the help pages. Taps go through the raycast, the back key through its dispatcher.

#include <gtest/gtest.h>

#include <string>

#include "app/GameData.hpp"
#include "board/view/CollectStack.hpp"
#include "board/view/NextHideStack.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/Node.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Scene.hpp"
#include "engine/ScriptRunner.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/ui/Label.hpp"
#include "framework/AudioHelper.hpp"
#include "framework/LanguageConfig.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/UIComplex.hpp"
#include "screens/BoosterBehaviour.hpp"
#include "screens/HomeScene.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/PlayScene.hpp"
#include "support/GameRun.hpp"
#include "support/UiTap.hpp"

namespace {

const std::string kHub = "_Scene_Manager/default/home_scene(Clone)/main_canvas/root/";
const std::string kTitle = kHub + "home_pannel/default_layouts/title_layouts/";
const std::string kCoins = kTitle + "booster_coins/label";
const std::string kAquariumLabel = kHub + "bottom_pannel/background/aquarium_button/label";
const std::string kPlay = kHub + "bottom_pannel/background/play_button";
// Besides serving as a prefix, this path is handed to Shown() as it stands, slash included, to ask
// whether the whole screen is up.
const std::string kSettings = "_Scene_Manager/default/setting_scene(Clone)/main_canvas/root/";
const std::string kRows = kSettings + "scroll_view/viewport/content/";
const std::string kLanguages = "_Scene_Manager/default/language_scene(Clone)/main_canvas/root/";
const std::string kStatistics = "_Scene_Manager/default/statistics_scene(Clone)/main_canvas/root/";
const std::string kHelp = "_Scene_Manager/default/tutorial_scene(Clone)/main_canvas/root/";
const std::string kRewards = "_Scene_Manager/default/booster_get_scene(Clone)/main_canvas/root/";
const std::string kBoard = "_Scene_Manager/default/play_scene(Clone)/main_canvas/root/solitaire_board/";

// False for a missing node as well as a hidden one, so a closed screen may be either.
bool Shown(const std::string& path) {
    const mx::Node* n = mx::Scene::Find(path);
    return n && n->ActiveInHierarchy();
}

// LabelText() gives a null pointer where there is no label. The fallback carries the path, so a
// failed comparison names the node that was looked for.
std::string Text(const std::string& path) {
    const mx::Node* n = mx::Scene::Find(path);
    const std::string* text = n ? mx::ScriptRunner::LabelText(n) : nullptr;
    return text ? *text : "<no label at " + path + ">";
}

// The toast on screen, or "" when none shows.
std::string Toast() {
    // Every root is searched, as the toast isn't tied to one scene's path. It is recognised by the
    // name of the label's parent, and the first match wins.
    for (std::size_t i = 0; i < mx::Scene::RootCount(); ++i)
        for (auto* label : mx::Scene::GetRoot(i)->GetComponentsInChildren<mx::Label>())
            if (label->node()->Parent() && label->node()->Parent()->name == "toast_message_ui(Clone)")
                return label->GetText();
    return "";
}

// What storage holds under key (what a killed process would leave).
std::string StoredString(GameRun& run, std::string_view key) {
    // Opens a second store on the data folder instead of asking the running game's, so the answer
    // holds just what has been saved to disk.
    return mx::PreferenceStore::Open(run.Harness().DataDir())->GetString(key);
}

// Steps shared by the walks. They build on each other: Hub() comes before OpenSettings() or
// PlayFromHub(), and WinAndComeHome() needs a deal on the board.
class SettingsWalkTest : public ::testing::Test {
protected:
    // The hub after its entrance.
    void Hub() {
        ASSERT_TRUE(run.RunUntilHub());
        run.Harness().Seconds(1.5);
    }
    // Seeding comes before Start() so that the game comes up with this record.
    void StartOnHub(const std::string& record = GameRun::ReturningPlayer()) {
        run.Seed(record);
        run.Start();
        Hub();
    }
    void OpenSettings() {
        ASSERT_TRUE(run.Tap(kTitle + "btn_settings"));
        // The same 0.6 s is allowed wherever a screen opens or closes, before its state is
        // checked.
        run.Harness().Seconds(0.6);
        ASSERT_TRUE(Shown(kSettings)) << "settings open over the hub";
    }
    void CloseSettings() {
        ASSERT_TRUE(run.Tap(kSettings + "title_background/close_button"));
        run.Harness().Seconds(0.6);
        ASSERT_FALSE(Shown(kSettings));
    }
    // The language entry whose title is `title`, tapped.
    void ChooseLanguage(const std::string& title) {
        // Entries are found by the title they display, not by position, so the order of the list
        // doesn't matter here.
        const mx::Node* list = mx::Scene::Find(kLanguages + "languages/viewport/content");
        ASSERT_NE(list, nullptr);
        for (std::size_t i = 0; i < list->ChildCount(); ++i) {
            const mx::Node* entry = list->GetChild(i);
            const std::string* text = mx::ScriptRunner::LabelText(entry->Find("label"));
            // An entry without a label is passed over like one with another title.
            if (!text || *text != title) continue;
            mx::Vec2 at;
            // The entry must have a place on screen, as the tap is aimed at its centre.
            ASSERT_TRUE(NodeScreenCenter(entry, at));
            TapAt(run.Harness(), at);
            return;
        }
        // Reached when no title matched; a successful tap has already returned.
        FAIL() << "no language " << title;
    }
    // A deal from the hub's Play, dealt and playable.
    SolitaireBoard* PlayFromHub() {
        // EXPECT is used because gtest's ASSERT macros need a function returning void, and this
        // one returns the board. Callers that go on to use the board check it for null themselves.
        EXPECT_TRUE(run.Tap(kPlay));
        EXPECT_TRUE(run.RunUntilPlay(5));
        // The board has to exist, accept input and have begun its deal; one of these alone would
        // let a test act too early.
        EXPECT_TRUE(run.Harness().RunUntil(
            [&] { return run.Board() && run.Board()->Available() && run.Board()->solitaire_start_playing(); },
            20, "the deal"));
        return run.Board();
    }
    void WinAndComeHome() {
        // Asserted since the next line calls the board to end its deal as a win.
        ASSERT_NE(run.Board(), nullptr);
        run.Board()->DebugLevelCompleted();
        // The win screen, collected as it stands.
        ASSERT_TRUE(run.RunUntilWin(40));
        ASSERT_TRUE(run.Collect());
        ASSERT_TRUE(run.SettleOnHub());
        run.Harness().Seconds(1.5);  // the hub's groups back in place
    }

    GameRun run;
};

TEST_F(SettingsWalkTest, ChineseRelabelsEveryOpenScreenAtOnceAndStaysAfterARestart) {
    StartOnHub();
    // The English text first, so the change below is known to come from the choice.
    EXPECT_EQ(Text(kAquariumLabel), "Aquarium");
    OpenSettings();
    ASSERT_TRUE(run.Tap(kRows + "languages_button"));
    run.Harness().Seconds(0.6);
    ASSERT_TRUE(Shown(kLanguages));
    ChooseLanguage("简体中文");
    // No further seconds are run after the tap, so the relabelling has to reach the covered
    // screens at once.
    EXPECT_EQ(Text(kAquariumLabel), "水族箱") << "the hub under both screens";
    EXPECT_EQ(Text(kSettings + "title_background/title"), "设置");
    EXPECT_EQ(Text(kRows + "languages_button/caption"), "语言");
    EXPECT_EQ(Text(kLanguages + "title_background/title"), "语言");
    EXPECT_EQ(Text(kLanguages + "BtnOK/label"), "好的");
    EXPECT_EQ(StoredString(run, LanguageConfig::kPreferenceKey), "ChineseSimplified") << "saved at once";

    // A killed process gets no chance to save on the way out, so the language must already be on
    // disk.
    run.KillAndRestart();
    Hub();
    EXPECT_EQ(Text(kAquariumLabel), "水族箱");
    OpenSettings();
    EXPECT_EQ(Text(kSettings + "title_background/title"), "设置");

    ASSERT_TRUE(run.Tap(kRows + "languages_button"));
    run.Harness().Seconds(0.6);
    // The way back is tested as well: the languages are listed by their own names, so English is
    // found under that title even in Chinese.
    ChooseLanguage("English");
    EXPECT_EQ(Text(kAquariumLabel), "Aquarium");
    EXPECT_EQ(Text(kSettings + "title_background/title"), "Settings");
    EXPECT_EQ(StoredString(run, LanguageConfig::kPreferenceKey), "English");
}

TEST_F(SettingsWalkTest, SoundOffIsToastedAndStillOffAfterARestart) {
    StartOnHub();
    OpenSettings();
    // The tap flips the switch, and the toast confirms that the sound was on before.
    ASSERT_TRUE(run.Tap(kRows + "sound_setting"));
    EXPECT_EQ(Toast(), "Sound off");
    EXPECT_TRUE(AudioHelper::GetSound()->IsMuteVolume());

    run.KillAndRestart();
    Hub();
    EXPECT_TRUE(AudioHelper::GetSound()->IsMuteVolume());
    // Muting may show in two ways, no source at all or one at volume 0, and both are accepted.
    mx::AudioSource* effect = AudioHelper::GetSound()->Play("button");
    EXPECT_TRUE(effect == nullptr || effect->Volume() == 0) << "effects are silent";
    OpenSettings();
    auto* look = mx::Scene::Find(kRows + "sound_setting")->GetComponent<UIComplex>();
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(look->IsDefault) << "the switch shows sound muted";
}

TEST_F(SettingsWalkTest, TheHandChosenOnTheHubLaysOutTheNextDeal) {
    std::string record = GameRun::ReturningPlayer();
    // Inserted before the record's closing brace, with a leading comma because members precede it:
    // {"a": 1} would become {"a": 1, "right_hand_mode_setting": true}. Starting with the right
    // hand makes the tap below switch to the left.
    record.insert(record.rfind('}'), R"(, "right_hand_mode_setting": true)");
    StartOnHub(record);
    OpenSettings();
    ASSERT_TRUE(run.Tap(kRows + "right_hand_mode_setting"));
    EXPECT_EQ(Toast(), "Hand preference changed");
    // The record has to change before the deal starts, as the layout checked below follows from
    // it.
    EXPECT_FALSE(GameData::Get().right_hand_mode_setting);
    CloseSettings();

    SolitaireBoard* board = PlayFromHub();
    ASSERT_NE(board, nullptr);
    // World x counts 0 as the middle, so a negative value is the left half.
    const float stock = board->next_hide_stack->node()->WorldPosition().x;
    EXPECT_LT(stock, 0) << "the stock on the left";
    // The foundations need to be right of the stock, not all in the right half. The last one must
    // also lie beyond the middle.
    for (CollectStack* foundation : board->collect_stacks)
        EXPECT_GT(foundation->node()->WorldPosition().x, stock) << "the foundations on the right";
    EXPECT_GT(board->collect_stacks.back()->node()->WorldPosition().x, 0);
}

TEST_F(SettingsWalkTest, TheDrawModeFromTheHubToastsAndOverADealAsksBeforeDealingAnew) {
    StartOnHub();
    OpenSettings();
    ASSERT_TRUE(run.Tap(kRows + "three_hand_mode_setting"));
    EXPECT_EQ(Toast(), "Draw mode changed");
    EXPECT_TRUE(GameData::Get().three_hand_mode_setting);
    // With no deal running there is nothing to abandon, so the settings stay on top.
    EXPECT_EQ(MySceneManager::GetDefault()->GetTopScene()->node()->name, "setting_scene(Clone)")
        << "no question without a deal";
    // Back to draw one for the deal below.
    run.Harness().Seconds(2.6);
    // A second tap flips the mode back. The deal is then checked to be draw one, so the later
    // change to draw three is a real one.
    ASSERT_TRUE(run.Tap(kRows + "three_hand_mode_setting"));
    CloseSettings();

    SolitaireBoard* first = PlayFromHub();
    ASSERT_NE(first, nullptr);
    ASSERT_FALSE(first->solitaire_start.three_hand_mode);
    ASSERT_TRUE(run.Tap(kBoard + "default_layouts/btn_settings"));
    run.Harness().Seconds(0.6);
    ASSERT_TRUE(Shown(kSettings)) << "settings over the deal";
    ASSERT_TRUE(run.Tap(kRows + "three_hand_mode_setting"));
    run.Harness().Seconds(0.6);
    // The question is known by being on top in place of the settings.
    BaseScene* question = MySceneManager::GetDefault()->GetTopScene();
    ASSERT_NE(question->node()->name, "setting_scene(Clone)");
    // Remembered before the tap, because the new deal is told from the old one by its scene. The
    // pointer is compared and not followed, since the old scene may be gone by then.
    PlayScene* before = run.Play();
    mx::Vec2 yes;
    ASSERT_TRUE(NodeScreenCenter(question->node()->Find("main_canvas/root/sure_button"), yes));
    TapAt(run.Harness(), yes);
    // Waits for a different play scene and for its board to be ready; a new scene alone could
    // still be dealing.
    ASSERT_TRUE(run.Harness().RunUntil(
        [&] { return run.Play() && run.Play() != before && run.Board() && run.Board()->Available(); }, 20,
        "the new deal"));
    EXPECT_TRUE(run.Board()->solitaire_start.three_hand_mode) << "dealt in draw three";
}

TEST_F(SettingsWalkTest, StatisticsStartEmptyAndCountRealWinsAcrossARestart) {
    // The record names no results, so the statistics have nothing to count.
    StartOnHub(R"({"play_install_ticks": 638700000000000000, "play_level_tutorial": true})");
    OpenSettings();
    ASSERT_TRUE(run.Tap(kSettings + "Buttom_Btns/BtnStatisics"));
    run.Harness().Seconds(0.6);
    ASSERT_TRUE(Shown(kStatistics));
    const std::string rows = kStatistics + "statistics_background/";
    EXPECT_EQ(Text(rows + "total_play/number_label"), "0");
    // Without a win the field shows dashes instead of 0, and so does the play time.
    EXPECT_EQ(Text(rows + "total_win/number_label"), "--");
    EXPECT_EQ(Text(rows + "play_time/number_label"), "--:--");
    // Each back key closes one screen, the top one first.
    run.Back();  // statistics
    run.Harness().Seconds(0.6);
    run.Back();  // settings
    run.Harness().Seconds(0.6);
    ASSERT_FALSE(Shown(kSettings));

    // Two draw-one wins, then a draw-three deal started and left.
    PlayFromHub();
    WinAndComeHome();
    PlayFromHub();
    WinAndComeHome();
    // Set straight in the record instead of through the settings; the next deal picks it up.
    GameData::Get().three_hand_mode_setting = true;
    PlayFromHub();
    // A deal that is left still counts as started, but not as won.
    ASSERT_TRUE(run.LeaveDealForHub());

    run.Restart();
    Hub();
    OpenSettings();
    ASSERT_TRUE(run.Tap(kSettings + "Buttom_Btns/BtnStatisics"));
    run.Harness().Seconds(0.6);
    const std::string tabs = kStatistics + "title_background/button_layouts/";
    const std::string list = kStatistics + "statistics_view_background/statistics_view/viewport/content";
    // The expected figures follow from the deals above: two draw-one wins and one draw-three deal
    // left make 3 started and 2 won in total. The list holds one row per win, so the draw-three
    // tab lists none and shows dashes.
    const struct {
        const char* tab;
        const char* started;
        const char* won;
        std::size_t listed;
    } cases[] = {
        {"total_button", "3", "2", 2}, {"normall_button", "2", "2", 2}, {"three_button", "1", "--", 0}};
    for (const auto& c : cases) {
        // The three tabs refill the same labels and list, so the paths stay the same from case to
        // case.
        ASSERT_TRUE(run.Tap(tabs + c.tab));
        EXPECT_EQ(Text(rows + "total_play/number_label"), c.started) << c.tab;
        EXPECT_EQ(Text(rows + "total_win/number_label"), c.won) << c.tab;
        EXPECT_EQ(mx::Scene::Find(list)->ChildCount(), c.listed) << c.tab;
    }
}

TEST_F(SettingsWalkTest, RewardsLeftPendingByAKilledProcessArePaidOnceOnTheHub) {
    StartOnHub();
    // The starting sum, against which the later checks are read: with the 100 pending coins it
    // must end at 1,350.
    EXPECT_EQ(Text(kCoins), "1,250");
    // A store or event opened the popup; the process dies before any pause save.
    ASSERT_NE(MyDirtyHelper::CollectBoosters({{"booster_coins", 100}, {"booster_shell", 5}}, nullptr),
              nullptr);
    // A single frame passes and OK isn't tapped, so the rewards are still owed when the process
    // dies.
    run.Harness().Frames(1);
    run.KillAndRestart();

    // RunUntilHub() is called directly, without the 1.5 s of Hub(), so the wait for the popup
    // starts on arrival.
    ASSERT_TRUE(run.RunUntilHub());
    ASSERT_TRUE(run.Harness().RunUntil([] { return Shown(kRewards + "btn_ok"); }, 5, "the rewards popup"));
    EXPECT_EQ(Text(kCoins), "1,250") << "nothing paid before OK";
    run.Harness().Seconds(1.5);
    ASSERT_TRUE(run.Tap(kRewards + "btn_ok"));
    // Makes sure the coins node carries the counting component before its label is watched.
    auto* counter = mx::Scene::Find(kTitle + "booster_coins")->GetComponent<DynamicBoosterNumberUI>();
    ASSERT_NE(counter, nullptr);
    // A quarter second in, the label must show neither the old nor the new sum. Half a second
    // later, 0.75 s after the tap, it has to stand at 1,350.
    run.Harness().Seconds(0.25);
    const std::string midway = Text(kCoins);
    EXPECT_NE(midway, "1,250");
    EXPECT_NE(midway, "1,350") << "the counter counts up";
    run.Harness().Seconds(0.5);
    EXPECT_EQ(Text(kCoins), "1,350");
    // Paying empties the pending list. Were it left filled, the next start would offer the same
    // rewards again.
    EXPECT_EQ(GameData::Get().reset_boosters.size(), 0u);

    // Killed right after the payment, so both the new sum and the emptied list must have been
    // saved by then. A second payment would bring the coins to 1,450.
    run.KillAndRestart();
    Hub();
    // The popup came up by itself on the earlier start, so another second is given before its
    // absence is checked.
    run.Harness().Seconds(1);
    EXPECT_FALSE(Shown(kRewards)) << "paid once: nothing to offer again";
    EXPECT_EQ(Text(kCoins), "1,350");
}

TEST_F(SettingsWalkTest, HelpPagesFromSettingsAndBack) {
    StartOnHub();
    OpenSettings();
    ASSERT_TRUE(run.Tap(kRows + "tutorial_setting_button"));
    run.Harness().Seconds(0.6);
    ASSERT_TRUE(Shown(kHelp + "tutorial_1"));
    EXPECT_FALSE(Shown(kSettings)) << "settings wait hidden under the help";
    // Moves on to the second page, so that the back key is tried from there.
    ASSERT_TRUE(run.Tap(kHelp + "next_button"));
    EXPECT_TRUE(Shown(kHelp + "tutorial_2"));
    // Back leaves the help as a whole from page two; it doesn't turn back to page one.
    run.Back();
    run.Harness().Seconds(0.6);
    EXPECT_FALSE(Shown(kHelp));
    EXPECT_TRUE(Shown(kSettings)) << "back to the settings";
    run.Back();
    run.Harness().Seconds(0.6);
    EXPECT_FALSE(Shown(kSettings));
    // Compared by identity: the hub scene itself is on top again, with nothing left open over it.
    EXPECT_EQ(MySceneManager::GetDefault()->GetTopScene(), static_cast<BaseScene*>(run.Hub()));
}

}  // namespace
