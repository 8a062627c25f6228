/*
 * Checks the hub screen twice over: its arithmetic through static HomeScene functions, and its
 * behaviour inside a whole game run. The HubTest fixture seeds a returning player, starts the game
 * and waits for the hub. A test then changes the saved data or a feature's configuration, builds a
 * fresh hub on that state, lets time pass and reads the result from the node tree by path. The
 * order matters, because charges, icons and locks are worked out when a hub is built, so state has
 * to be set before the rebuild. Game data and configurations are shared static state, which the
 * hub and the test both write.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/GameData.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "events/Placeholder.hpp"
#include "events/rewards/GashaponHelper.hpp"
#include "events/rewards/MagicHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/MySystemHelper.hpp"
#include "framework/TimeSpanExrensions.hpp"
#include "screens/HomeScene.hpp"
#include "screens/MessageScene.hpp"
#include "screens/SettingScene.hpp"
#include "screens/PlayScene.hpp"
#include "support/GameRun.hpp"

namespace {

// Saved times are counted in ticks, so every span in seconds is multiplied by this before it is
// added or compared.
constexpr std::int64_t kSecond = mx::TimeSpan::kTicksPerSecond;
// Absolute node paths, each ending in a slash so that a child's name can be appended. The spelling
// has to match the node names exactly. The two below are built from this one and must stay after
// it, since constants in one file are initialised in order.
const std::string kHub = "_Scene_Manager/default/home_scene(Clone)/main_canvas/root/";
const std::string kTitle = kHub + "home_pannel/default_layouts/title_layouts/";
const std::string kBar = kHub + "bottom_pannel/background/";

// One charge takes 300 s, and a charge is granted only when more than that has passed. 1,000 s
// therefore gives three: 4 becomes 7, last_time moves on by 900 s and 100 s stay on the clock.
// Exactly 300 s gives none, 301 s gives one. When the maximum cuts the gain short, last_time stays
// where it was.
TEST(HomeSceneRules, MagicCatchUpNeverPassesTheMaximum) {
    const std::int64_t now = 1'000'000 * kSecond;
    const struct {
        const char* name;
        int number, max;
        std::int64_t ago;  // seconds since last_time
        int after;
        std::int64_t moved;  // seconds last_time moves on
        bool counting;
    } cases[] = {
        {"1,000 s with 4 of 10", 4, 10, 1000, 7, 900, true},
        {"a day with 8 of 10", 8, 10, 86400, 10, 0, true},
        {"exactly 300 s", 5, 10, 300, 5, 0, true},
        {"301 s", 5, 10, 301, 6, 300, true},
        {"a day with 1 of the shipped 3", 1, 3, 86400, 3, 0, true},
        {"full", 10, 10, 86400, 10, 0, false},
        {"above the maximum", 12, 10, 5, 10, 0, false},
    };
    for (const auto& c : cases) {
        // CatchUpMagic changes the data in place, so the old time is kept for comparison. Its
        // result says whether the countdown should run: it is true even when this call has just
        // reached the maximum, and false when the number was at or above it from the start. A
        // number above the maximum is brought down, as 12 to 10.
        MagicData data{c.number, now - c.ago * kSecond};
        const std::int64_t before = data.last_time;
        EXPECT_EQ(HomeScene::CatchUpMagic(data, c.max, now), c.counting) << c.name;
        EXPECT_EQ(data.number, c.after) << c.name;
        EXPECT_EQ(data.last_time - before, c.moved * kSecond) << c.name;
    }
}

// A band of zero or less gives an empty bar instead of a division. Otherwise the fill is the share
// of the band, 40 of 100 being 0.4, and it is capped at 1, as with 150 of 100.
TEST(HomeSceneRules, TheLevelBarIsEmptyWithoutABand) {
    EXPECT_FLOAT_EQ(HomeScene::LevelFill(40, 0), 0);
    EXPECT_FLOAT_EQ(HomeScene::LevelFill(40, -5), 0);
    EXPECT_FLOAT_EQ(HomeScene::LevelFill(40, 100), 0.4f);
    EXPECT_FLOAT_EQ(HomeScene::LevelFill(150, 100), 1);
}

// A returning player's hub after start-up; each test may build a fresh hub on new state.
class HubTest : public ::testing::Test {
protected:
    void SetUp() override {
        run.Seed(GameRun::ReturningPlayer());
        run.Start();
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs without
        // a hub. The second that follows lets the entrance finish before anything is tapped or
        // measured.
        ASSERT_TRUE(run.RunUntilHub());
        run.Harness().Seconds(1);
    }
    // A new hub, as every arrival builds one, `seconds` after its build (the old hub goes
    // once its closing delay is over; the groups show at 0.1 s).
    HomeScene* Rebuild(double seconds = 0.2) {
        // State meant for the new hub must be in place before this call. The default wait of 0.2 s
        // is just past the moment the groups show, so their visibility can be read straight away,
        // yet it is too short for the first countdown tick.
        HomeScene* hub = MySceneManager::GetDefault()->Navigation<HomeScene>("home_scene.prefab");
        hub->StartHome("string_aquarium_1");
        run.Harness().Seconds(seconds);
        return hub;
    }
    static mx::Node* At(const std::string& path) { return mx::Scene::Find(path); }
    static std::string Text(const std::string& path) {
        mx::Node* n = At(path);
        auto* label = n ? n->GetComponent<mx::Label>() : nullptr;
        return label ? label->GetText() : "<none>";
    }
    // A missing node reads the same as a hidden one. An expectation of false therefore holds for a
    // mistyped path too, so take care with the path when adding one.
    static bool Active(const std::string& path) {
        mx::Node* n = At(path);
        return n && n->ActiveInHierarchy();
    }
    static std::int64_t Now() { return MySystemHelper::Now().Ticks(); }
    // Warnings and errors logged since the mark, but the note the first sound makes on a
    // machine without audio (every hub touch plays the water drop).
    static std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (const auto& line : mx::log::Recent())
            if (line.level >= mx::log::Level::Warning && line.text.find("[Audio] no audio device") == std::string::npos)
                out.push_back(line.text);
        return out;
    }
    GameRun run;
};

// Four states are each given to a new hub: no data, full after a day away, exactly one charge's
// time, and a partial catch-up. The `bg` node is visible while the countdown runs and hidden when
// the number is full and nothing is counting.
TEST_F(HubTest, MagicChargesAtAMaximumOfTen) {
    MagicHelper::config.max_number = 10;
    const std::string magic = kBar + "play_button/magic_background/";
    GameData& data = GameData::Get();

    // Without saved data the hub creates it already full, so there is nothing to count.
    data.magic_data.reset();  // the first hub with the feature
    Rebuild();
    ASSERT_TRUE(data.magic_data);
    EXPECT_EQ(data.magic_data->number, 10);
    EXPECT_FALSE(Active(magic + "bg"));
    EXPECT_EQ(Text(magic + "label"), "10/10");

    // The build fills 8 up to 10 but leaves last_time a day old, so the countdown starts although
    // no charge is missing. Its first tick finds the time run out, keeps the number at 10, sets
    // last_time to about now and hides the countdown.
    data.magic_data = MagicData{8, Now() - 86400 * kSecond};  // away a day
    const std::int64_t left = data.magic_data->last_time;
    Rebuild();
    EXPECT_EQ(data.magic_data->number, 10);
    EXPECT_EQ(data.magic_data->last_time, left);
    EXPECT_TRUE(Active(magic + "bg"));
    run.Harness().Seconds(1.1);  // the run-out countdown fires at its first tick
    EXPECT_EQ(data.magic_data->number, 10);
    EXPECT_NEAR(static_cast<double>(data.magic_data->last_time - Now()) / kSecond, 0, 1.5);
    EXPECT_FALSE(Active(magic + "bg"));
    EXPECT_EQ(Text(magic + "label"), "10/10");

    // The build grants nothing at exactly 300 s, but the countdown then has nothing left to run.
    // The first tick adds the charge, taking 5 to 6, and goes on counting because 6 is below 10.
    data.magic_data = MagicData{5, Now() - 300 * kSecond};  // exactly 300 s: no catch-up
    Rebuild();
    EXPECT_EQ(data.magic_data->number, 5);
    EXPECT_EQ(Text(magic + "label"), "5/10");
    run.Harness().Seconds(1.1);
    EXPECT_EQ(data.magic_data->number, 6);
    EXPECT_EQ(Text(magic + "label"), "6/10");
    EXPECT_TRUE(Active(magic + "bg"));  // counting towards the next

    // Three charges use 900 of the 1,000 s. The remaining 100 s count towards the next charge,
    // which leaves 200 s on the label.
    data.magic_data = MagicData{4, Now() - 1000 * kSecond};
    const std::int64_t then = data.magic_data->last_time;
    Rebuild();
    EXPECT_EQ(data.magic_data->number, 7);
    EXPECT_EQ(data.magic_data->last_time, then + 900 * kSecond);
    EXPECT_EQ(Text(magic + "label"), "7/10");
    // 200 s left at the build, less the frames since.
    EXPECT_EQ(Text(magic + "bg/remain_label"),
              TimeSpanExrensions::ToLongString(mx::TimeSpan::FromSeconds(199.5)));
}

// A week away would be worth some two thousand charges. The build has to stop at 3, and the two
// further seconds let the countdown tick without adding a fourth. The assertion first makes sure
// the configuration still has the value this test is about.
TEST_F(HubTest, TheShippedMaximumOfThreeIsNeverPassed) {
    ASSERT_EQ(MagicHelper::GetConfig().max_number, 3);
    GameData::Get().magic_data = MagicData{1, Now() - 7 * 86400 * kSecond};
    Rebuild();
    EXPECT_EQ(GameData::Get().magic_data->number, 3);
    run.Harness().Seconds(2);
    EXPECT_EQ(GameData::Get().magic_data->number, 3);
    EXPECT_EQ(Text(kBar + "play_button/magic_background/label"), "3/3");
}

TEST_F(HubTest, WithoutACardForTheStreakTheIconHidesAndChargesStillCount) {
    for (auto& item : MagicHelper::config.magic_item_configs) item.level += 1;  // none at a streak of 0
    // 301 s is worth one charge, so 1 becomes 2 of 3: the catch-up does not depend on finding a
    // card for the icon.
    GameData::Get().magic_data = MagicData{1, Now() - 301 * kSecond};
    // Clears earlier lines so that the message below must come from this rebuild.
    mx::log::ClearRecent();
    Rebuild();
    EXPECT_TRUE(AppHarness::LogContains("[Magic] no magic card for a streak of 0"));
    EXPECT_FALSE(Active(kBar + "play_button/magic_background/icon"));
    EXPECT_EQ(Text(kBar + "play_button/magic_background/label"), "2/3");
}

TEST_F(HubTest, TheEntranceSlidesEveryGroupInPlaceBySixTenths) {
    // 0.05 s is before the groups show at 0.1 s, so they are still hidden. Another 0.55 s brings
    // the hub to 0.6 s, when all of them must be visible and at rest.
    HomeScene* hub = Rebuild(0.05);
    EXPECT_FALSE(Active(kHub + "bottom_pannel"));
    EXPECT_FALSE(Active(kTitle + "left_layouts"));
    EXPECT_FALSE(Active(kTitle + "btn_settings"));
    run.Harness().Seconds(0.55);
    for (const char* group : {"btn_settings", "btn_theme_skin", "level_progress", "booster_coins",
                              "reward_box", "left_layouts", "right_layouts"})
        EXPECT_TRUE(Active(kTitle + group)) << group;
    EXPECT_NEAR(At(kHub + "bottom_pannel")->AnchoredPosition().y, 0, 0.01);
    EXPECT_NEAR(hub->Title("left_layouts")->AnchoredPosition().x, -HomeScene::kColumnX, 0.01);
    EXPECT_NEAR(hub->Title("right_layouts")->AnchoredPosition().x, HomeScene::kColumnX, 0.01);
}

TEST_F(HubTest, PlayLocksTheHubSlidesItAwayAndDealsAtHalfASecond) {
    HomeScene* hub = run.Hub();
    ASSERT_TRUE(run.Tap(kBar + "play_button"));
    // Input is cut off in the tap itself, so a second touch cannot reach the hub while it slides
    // away.
    EXPECT_FALSE(hub->GetGraphicRaycaster());
    run.Harness().Seconds(0.4);
    EXPECT_EQ(run.Play(), nullptr);
    EXPECT_EQ(run.Hub(), hub);
    run.Harness().Seconds(0.1);
    // The end positions are read now because the old hub is gone two frames later, once the deal
    // has taken its place.
    EXPECT_NEAR(At(kHub + "bottom_pannel")->AnchoredPosition().y, HomeScene::kBottomAway, 0.5);
    EXPECT_NEAR(hub->Title("btn_theme_skin")->AnchoredPosition().x, HomeScene::kSideAway, 0.5);
    EXPECT_NEAR(hub->Title("title_bg")->AnchoredPosition().y, HomeScene::kTitleAway, 0.5);
    run.Harness().Frames(2);
    EXPECT_NE(run.Play(), nullptr);
    EXPECT_EQ(run.Hub(), nullptr);
}

TEST_F(HubTest, TheBackKeyAsksToQuitAndYesSendsTheAppAwayHalfASecondLater) {
    // Cancel goes first: it leaves the hub as it was, so the same run can ask again, while the
    // second round ends with the app paused.
    for (bool sure : {false, true}) {
        run.Harness().Input().PressBack();
        run.Harness().Frames(2);
        auto* message = dynamic_cast<MessageScene*>(MySceneManager::GetDefault()->GetTopScene());
        ASSERT_NE(message, nullptr);
        const std::string dialog = "_Scene_Manager/default/message_cancel_scene(Clone)/main_canvas/root/";
        EXPECT_EQ(Text(dialog + "background/title_label"), "Quit the game?");
        EXPECT_EQ(Text(dialog + "message_label"), "Your progress is saved. Leave now?");
        EXPECT_EQ(Text(dialog + "sure_button/label"), "Yes");
        EXPECT_EQ(Text(dialog + "close_button/label"), "Cancel");
        run.Harness().Seconds(0.6);  // its opening
        ASSERT_TRUE(run.Tap(dialog + (sure ? "sure_button" : "close_button")));
        // The app is checked 0.4 s and 0.6 s after the tap, on both sides of the half second. In
        // either round the dialog is gone by then and the hub is on top again.
        run.Harness().Seconds(0.4);
        EXPECT_FALSE(run.Harness().App().Paused());
        run.Harness().Seconds(0.2);
        EXPECT_EQ(run.Harness().App().Paused(), sure);
        EXPECT_EQ(MySceneManager::GetDefault()->GetTopScene(), run.Hub());
    }
}

TEST_F(HubTest, TheSettingsButtonOpensSettingsWithoutADeal) {
    ASSERT_TRUE(run.Tap(kTitle + "btn_settings"));
    run.Harness().Seconds(0.6);
    auto* settings = dynamic_cast<SettingScene*>(MySceneManager::GetDefault()->GetTopScene());
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(run.Tap("_Scene_Manager/default/setting_scene(Clone)/main_canvas/root/title_background/close_button"));
    // Gives the closed screen time to leave. Finding the same hub on top shows that the button did
    // not start a deal.
    run.Harness().Seconds(0.6);
    EXPECT_EQ(MySceneManager::GetDefault()->GetTopScene(), run.Hub());
}

// The hub has already set its badge up once, and two more updates follow. Each update must replace
// the click listener; adding one would make a single click answer several times.
TEST_F(HubTest, ABadgeRebuiltTwiceStillAnswersOncePerClick) {
    HomeScene* hub = run.Hub();
    hub->UpdateLevelProgress();
    hub->UpdateLevelProgress();
    EXPECT_EQ(hub->Title("level_progress")->GetComponent<mx::Button>()->onClick.ListenerCount(), 1u);
    EXPECT_EQ(hub->Title("booster_coins")->GetComponent<mx::Button>()->onClick.ListenerCount(), 1u);
    EXPECT_EQ(Text(kTitle + "level_progress/label"), "3");
    EXPECT_FLOAT_EQ(hub->Title("level_progress/progress")->GetComponent<mx::Image>()->GetFillAmount(), 0);
}

// Any number other than 0 shows the button, even -1. An empty optional means the record has no
// shell entry at all, which hides it just as 0 does.
TEST_F(HubTest, TheShellStoreButtonShowsExactlyWhileShellsAreSaved) {
    const struct {
        std::optional<int> shells;
        bool shown;
    } cases[] = {{std::nullopt, false}, {0, false}, {5, true}, {-1, true}};
    for (const auto& c : cases) {
        auto& boosters = GameData::Get().booster_configs;
        // The previous case's entry is removed first, so the record never holds two shell entries.
        std::erase_if(boosters, [](const BoosterConfig& b) { return b.booster == "booster_shell"; });
        if (c.shells) boosters.push_back({"booster_shell", *c.shells});
        Rebuild();
        EXPECT_EQ(Active(kTitle + "left_layouts/btn_shell_store"), c.shown) << (c.shells ? *c.shells : -99);
    }
}

TEST_F(HubTest, ALockedCapsuleMachineSaysHowManyWinsAreLeft) {
    // The player has won 12 deals, so a requirement of 15 locks the machine and leaves three to
    // go. The locked button still takes the tap and answers with the message.
    GashaponHelper::Config.play_level = 15;  // 12 won of 15
    Rebuild();
    EXPECT_TRUE(Active(kBar + "gashapon_button/lock"));
    ASSERT_TRUE(run.Tap(kBar + "gashapon_button"));
    bool toast = false;
    // The toast is found by its text among all labels in the scene, so the test does not depend on
    // where it is placed.
    for (auto* label : mx::Scene::FindObjectsOfType<mx::Label>())
        toast = toast || label->GetText() == "Win 3 more deals to unlock";
    EXPECT_TRUE(toast);
}

}  // namespace
