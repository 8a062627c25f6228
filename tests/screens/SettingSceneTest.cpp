// The settings screen from the hub (no deal) and over a deal: the five switches kept and
// shown, the draw-mode question, the hand mirrored at once, links, the help pages, the
// statistics, closing, and the sound switch surviving a restart.

#include <gtest/gtest.h>

#include "ScreenFixture.hpp"
#include "board/view/NextHideStack.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/Scene.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "engine/ui/Label.hpp"
#include "framework/AudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/PlatformHelper.hpp"
#include "framework/StreamAssetHelper.hpp"
#include "framework/UIComplex.hpp"
#include "platform/ScriptedUrls.hpp"
#include "screens/PlayScene.hpp"
#include "screens/SettingScene.hpp"
#include "screens/StatisticsScene.hpp"
#include "support/UiTap.hpp"

namespace {

// Drives the settings screen by node path, the way a player would: a test opens it, taps a row
// under this content path, then compares the row's look, the toast and the saved value. The live
// values sit in GameData and the sound player, which all screens share, so a test that depends on
// a starting value sets it before opening. Passing a deal's start record to Open stands for
// settings opened over that deal, and passing none stands for the hub. Waits of game time separate
// the steps, because scenes open and fade over time.
constexpr const char* kContent = "main_canvas/root/scroll_view/viewport/content/";

// The text of the toast on screen, or "" when none shows.
std::string Toast() {
    // Every scene root is searched, so the caller needn't know where the toast hangs. A label
    // counts when its direct parent is the cloned toast node, and the first match wins, which is
    // why an old toast has to be gone before a new one is read.
    for (std::size_t i = 0; i < mx::Scene::RootCount(); ++i)
        for (auto* label : mx::Scene::GetRoot(i)->GetComponentsInChildren<mx::Label>())
            if (label->node()->Parent() && label->node()->Parent()->name == "toast_message_ui(Clone)")
                return label->GetText();
    return "";
}

// Adds the opening, row-look and toast-wait helpers to the common screen fixture.
class SettingSceneTest : public ScreenTest {
protected:
    // A null deal means the hub. The check here is EXPECT because ASSERT can't be used in a
    // function that returns a value, so a failed opening comes back to the caller as null. The 0.6
    // s lets the screen finish opening before anything is tapped.
    SettingScene* Open(const SolitaireStart* deal = nullptr, std::function<void()> close = {}) {
        SettingScene* s = SettingScene::OpenSetting(deal, std::move(close));
        EXPECT_NE(s, nullptr);
        h.Seconds(0.6);
        return s;
    }
    // Reads the flag on the row's UIComplex rather than comparing pictures. A row without that
    // component counts as not default.
    static bool LooksDefault(SettingScene* s, const std::string& row) {
        auto* c = At(s, kContent + row)->GetComponent<UIComplex>();
        return c && c->IsDefault;
    }
    // Toasts show one at a time: wait until the last is gone.
    void ToastGone() { h.Seconds(2.6); }
};

// Each case goes through one full cycle: set the value, open, check the look, tap, check the
// flipped value, the flipped look and the toast. For example, quick play saved as true looks
// non-default; the tap stores false, the row turns default and the toast says "Quick play off".
TEST_F(SettingSceneTest, EachSwitchShowsTheSavedValueAndSavesATap) {
    const struct {
        const char* row;
        // A pointer to member lets the same case read the field from the live GameData and from
        // the stored record.
        bool GameData::*field;  // null: the sound player's switch
        bool saved;
        // The look before the tap. Which value counts as default differs by row: for the right
        // hand it is true, for the other rows it is false or off.
        bool looks_default;
        const char* toast;
    } cases[] = {
        {"sound_setting", nullptr, true, false, "Sound off"},  // sound on: the "off" look is the default
        {"sound_setting", nullptr, false, true, "Sound on"},
        {"fast_mode_setting", &GameData::fast_mode_setting, true, false, "Quick play off"},
        {"three_hand_mode_setting", &GameData::three_hand_mode_setting, false, true, "Draw mode changed"},
        {"right_hand_mode_setting", &GameData::right_hand_mode_setting, true, true,
         "Hand preference changed"},
        {"auto_hint_setting", &GameData::auto_hint_setting, false, true, "Idle hint on"},
    };
    for (const auto& c : cases) {
        // The value is set before the screen opens, since the look is compared straight after
        // opening. The sound player takes "muted", the opposite of "on", hence the negation.
        if (c.field)
            GameData::Get().*c.field = c.saved;
        else
            AudioHelper::GetSound()->SetMuteVolume(!c.saved);
        SettingScene* s = Open();
        EXPECT_EQ(LooksDefault(s, c.row), c.looks_default) << c.row;
        ASSERT_TRUE(Tap(s, kContent + std::string(c.row)));
        // Negating the mute flag makes both branches mean "switched on", so one comparison with
        // !c.saved serves every row.
        const bool now = c.field ? GameData::Get().*c.field : !AudioHelper::GetSound()->IsMuteVolume();
        EXPECT_EQ(now, !c.saved) << c.row;
        // Sound has no GameData field to compare here; the restart test below covers how it is
        // kept.
        if (c.field) {
            EXPECT_EQ(StoredRecord().*c.field, !c.saved) << c.row << " is saved at once";
        }
        EXPECT_EQ(LooksDefault(s, c.row), !c.looks_default) << c.row;
        EXPECT_EQ(Toast(), c.toast) << c.row;
        h.Frames(1);
        // The scene is cleared and its toast waited out before the next case. Otherwise Toast()
        // could still find "Sound off" while the next case expects "Sound on".
        MySceneManager::GetDefault()->Clear({});
        ToastGone();
    }
}

// The restart is what proves the mute was stored: after it the sound player has to come up muted
// without any further tap.
TEST_F(SettingSceneTest, SoundOffSurvivesARestartAndSilencesEffects) {
    SettingScene* s = Open();
    ASSERT_TRUE(Tap(s, std::string(kContent) + "sound_setting"));
    EXPECT_EQ(Toast(), "Sound off");
    Restart();
    EXPECT_TRUE(AudioHelper::GetSound()->IsMuteVolume());
    // A muted player may either refuse to start the effect and return null, or start it at volume
    // 0. Both count as silence.
    mx::AudioSource* effect = AudioHelper::GetSound()->Play("button");
    EXPECT_TRUE(effect == nullptr || effect->Volume() == 0);
    // The screen is opened afresh, because the earlier pointer belongs to the run before the
    // restart.
    s = Open();
    EXPECT_TRUE(LooksDefault(s, "sound_setting"));
}

// With no deal running there is nothing to replace, so the tap changes the setting and leaves the
// settings screen on top.
TEST_F(SettingSceneTest, TheDrawModeFromTheHubOnlyToasts) {
    GameData::Get().three_hand_mode_setting = false;
    SettingScene* s = Open();
    EXPECT_TRUE(Shown(s, std::string(kContent) + "three_hand_mode_setting"));
    ASSERT_TRUE(Tap(s, std::string(kContent) + "three_hand_mode_setting"));
    EXPECT_TRUE(GameData::Get().three_hand_mode_setting);
    EXPECT_EQ(Top(), s) << "no question without a deal";
}

// The question depends on the new setting differing from the mode of the running deal, not on the
// tap itself. The first tap goes from draw one to draw three and asks; the second returns to draw
// one, which matches the deal, and asks nothing.
TEST_F(SettingSceneTest, OverADrawOneDealTheDrawModeAsksBeforeANewDeal) {
    SolitaireBoard* board = Deal(false);
    // The deal's own start record is handed over, so the screen can compare its draw mode with the
    // new setting.
    SettingScene* s = Open(&board->solitaire_start);
    const std::string row = std::string(kContent) + "three_hand_mode_setting";

    // This turns the setting to draw three over a draw-one deal, so another scene has to appear
    // above the settings.
    ASSERT_TRUE(Tap(s, row));
    BaseScene* question = Top();
    ASSERT_NE(question, s);
    EXPECT_EQ(TextOf(question, "main_canvas/root/background/title_label"), "Start a new deal?");
    h.Seconds(0.6);
    // Declining keeps both sides as they are: the setting stays at draw three while the board
    // carries on with its draw-one deal.
    ASSERT_TRUE(Tap(question, "main_canvas/root/close_button"));  // no: keep playing
    h.Seconds(0.6);
    EXPECT_EQ(Top(), s);
    EXPECT_TRUE(GameData::Get().three_hand_mode_setting) << "saved for the next deal";
    EXPECT_TRUE(board->Available());

    // Back to the deal's own mode: nothing to ask.
    ASSERT_TRUE(Tap(s, row));
    EXPECT_EQ(Top(), s);
    EXPECT_FALSE(GameData::Get().three_hand_mode_setting);
}

// The second false makes a deal that doesn't offer the draw mode. The separator line has to go
// with the row, or the list would show a line with nothing beside it.
TEST_F(SettingSceneTest, DealsThatDoNotOfferTheDrawModeHideItsSwitch) {
    SolitaireBoard* board = Deal(false, false);
    SettingScene* s = Open(&board->solitaire_start);
    EXPECT_FALSE(Shown(s, std::string(kContent) + "three_hand_mode_setting"));
    EXPECT_FALSE(Shown(s, std::string(kContent) + "three_hand_mode_setting_space_line"));
}

TEST_F(SettingSceneTest, TheHandSwitchMirrorsARunningDealAtOnce) {
    GameData::Get().right_hand_mode_setting = true;
    SolitaireBoard* board = Deal(false);
    // The stock's position is read before the tap, as the same node is moved when the hand
    // changes.
    const float before = board->next_hide_stack->node()->WorldPosition().x;
    SettingScene* s = Open(&board->solitaire_start);
    ASSERT_TRUE(Tap(s, std::string(kContent) + "right_hand_mode_setting"));
    EXPECT_FALSE(GameData::Get().right_hand_mode_setting);
    h.Seconds(0.5);
    const float after = board->next_hide_stack->node()->WorldPosition().x;
    // The table is mirrored about x = 0, so the two positions must have opposite signs and a
    // negative product: -3 and 3 give -9. Two positions on the same side would give a positive
    // one.
    EXPECT_LT(before * after, 0) << "the stock moved to the other side: " << before << " -> " << after;
}

// The first three taps must each hand one address to the scripted opener, in tap order. Then the
// terms link is tried with a plain http address and with no entry at all, and neither may add to
// that count.
TEST_F(SettingSceneTest, LinksOpenOnlyWhatTheTableHoldsOverHttps) {
    SettingScene* s = Open();
    // The links lie below the fold: the player scrolls the list up first.
    mx::Vec2 middle;
    ASSERT_TRUE(NodeScreenCenter(At(s, "main_canvas/root/scroll_view"), middle));
    // The drag runs from 300 below the middle of the list to 500 above it, 800 in all over 10
    // steps, and the second after it lets the list come to rest before the buttons are tapped.
    DragFromTo(h, middle - mx::Vec2{0, 300}, middle + mx::Vec2{0, 500}, 10);
    h.Seconds(1);
    ASSERT_TRUE(Tap(s, std::string(kContent) + "privacy_button"));
    // The path follows the node's own spelling, so it has to stay as written for the lookup to
    // work.
    ASSERT_TRUE(Tap(s, std::string(kContent) + "more_gamse_button"));
    ASSERT_TRUE(Tap(s, std::string(kContent) + "contact_us_button"));
    const auto& opened = services.urls->Opened();
    // The count is asserted first because the lines after it index the list.
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], "https://marivex.example/privacy");
    EXPECT_EQ(opened[1], "https://store.marivex.example/developer");
    // rfind with position 0 tests for a prefix, so whatever follows the app id in the mail subject
    // is left open.
    EXPECT_EQ(opened[2].rfind("mailto:support@marivex.example?subject=Marivex_com.marivex.classic", 0), 0u)
        << opened[2];

    auto& table = *PlatformHelper::string_configs;
    // The shared link table is changed in place while the screen is open, so the tap below has to
    // read the new value and not one taken at opening.
    table["terms_url"] = "http://marivex.example/terms";
    ASSERT_TRUE(Tap(s, std::string(kContent) + "terms_button"));
    table.erase("terms_url");
    EXPECT_FALSE(SettingScene::OpenLink("terms_url"));
    // Still three: neither the http address nor the missing key reached the opener.
    EXPECT_EQ(services.urls->Opened().size(), 3u);
    EXPECT_TRUE(AppHarness::LogContains("no link is set for terms_url"));
}

// The close action is counted through a captured local, which is declared before the scene that
// calls it. It has to run on the first close, and the later back key and button tap, both made
// while the screen fades, must leave the count at 1.
TEST_F(SettingSceneTest, TheBackKeyPressesCloseAndTheCloseActionRunsOnce) {
    int closed = 0;
    SettingScene* s = Open(nullptr, [&] { ++closed; });
    Back();
    EXPECT_EQ(closed, 1) << "the back key pressed close";
    Back();
    ASSERT_TRUE(Tap(s, "main_canvas/root/title_background/close_button"));
    h.Seconds(0.6);
    EXPECT_EQ(closed, 1) << "a second close while it fades does nothing";
    EXPECT_EQ(MySceneManager::GetDefault()->SceneCount(), 0);
}

// The settings scene isn't closed while help is up; its node is switched off and switched on again
// when help closes. The second half closes the settings first, so that help has no scene left to
// bring back.
TEST_F(SettingSceneTest, HelpHidesTheSettingsUntilItCloses) {
    SettingScene* s = Open();
    ASSERT_TRUE(Tap(s, std::string(kContent) + "tutorial_setting_button"));
    EXPECT_FALSE(s->node()->ActiveSelf());
    BaseScene* help = Top();
    ASSERT_NE(help, s);
    h.Seconds(0.6);
    Back();
    Back();  // a second close while it fades does nothing
    h.Seconds(0.6);
    EXPECT_TRUE(s->node()->ActiveSelf());
    EXPECT_EQ(Top(), s);

    // Settings gone before the help closes: nothing to show again.
    ASSERT_TRUE(Tap(s, std::string(kContent) + "tutorial_setting_button"));
    help = Top();
    // From here on s must not be used: the manager is closing it while the help above it stays
    // open.
    MySceneManager::GetDefault()->Close(s);
    h.Seconds(0.6);
    ASSERT_TRUE(Tap(help, "main_canvas/root/title_background/close_button"));
    h.Seconds(0.6);
    EXPECT_EQ(MySceneManager::GetDefault()->SceneCount(), 0);
}

// The two waits bracket the delay: at 0.3 s after the yes the app must still run, and at 0.6 s it
// must be paused, so the half second falls between them.
TEST_F(SettingSceneTest, QuitAsksAndMovesTheAppAwayHalfASecondAfterYes) {
    SettingScene* s = Open();
    ASSERT_TRUE(Tap(s, "main_canvas/root/Buttom_Btns/BtnExit"));
    BaseScene* question = Top();
    ASSERT_NE(question, s);
    h.Seconds(0.6);
    ASSERT_TRUE(Tap(question, "main_canvas/root/sure_button"));
    h.Seconds(0.3);
    EXPECT_FALSE(h.App().Paused());
    h.Seconds(0.3);
    EXPECT_TRUE(h.App().Paused());
}

// A failed load must return null and log the bundle's name, and it must not block the next
// attempt, which succeeds once the data directory is back.
TEST_F(SettingSceneTest, AMissingBundleOpensNothingAndTheButtonWorksAgain) {
    auto bundle = mx::AssetBundles::Find("settings.assetbundle");
    ASSERT_NE(bundle, nullptr);
    mx::AssetBundles::Unload(bundle, false);
    // The shipped directory is a process-wide setting, so it is remembered here and put back below
    // for the second attempt and for later tests.
    const auto shipped = mx::ShippedData::Dir();
    mx::ShippedData::SetDir(h.DataDir());  // nothing ships there
    // The helper is reset after each change of directory, so that results from the previous
    // directory don't carry over.
    StreamAssetHelper::ResetForTests();
    EXPECT_EQ(SettingScene::OpenSetting(nullptr, {}), nullptr);
    EXPECT_TRUE(AppHarness::LogContains("settings.assetbundle could not be loaded"));
    mx::ShippedData::SetDir(shipped);
    StreamAssetHelper::ResetForTests();
    EXPECT_NE(SettingScene::OpenSetting(nullptr, {}), nullptr);
}

}  // namespace
