// The win screen: its rows and reward items, the video's gate and multiplier, the
// one-time tutorial, and an answer given exactly once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenFixture.hpp"
#include "framework/DelayBehaviour.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "platform/ScriptedAds.hpp"
#include "screens/LevelCompletedScene.hpp"
#include "screens/StatisticsHelper.hpp"
#include "screens/TutorialHelper.hpp"
#include "services/FirebaseHelper.hpp"
#include "engine/ui/Button.hpp"
#include "services/GoogleAdHelper.hpp"
#include "services/MyAdHelper.hpp"

namespace {

using Scene = LevelCompletedScene;

// Opens the win screen with chosen rewards and a chosen result, then follows what it shows, what
// it stores in the game record and what it answers. The answer callback appends each multiple to a
// list, so comparing the whole list also catches a second answer. Videos come from a scripted ad
// service that must be started before a screen is opened that should offer one, and the number of
// wins is written straight into the record. Time moves only through the harness, which lets a test
// act while a video is still playing.
SolitaireStart Rewards(int coin, int exp, int pass = 0, int puzzle = 0, int lucky = 0, int fish = 0) {
    SolitaireStart s;
    s.coin = coin;
    s.exp = exp;
    s.battle_pass_reward_number = pass;
    s.puzzle_reward_number = puzzle;
    s.lucky_card_number = lucky;
    s.save_fish_number = fish;
    return s;
}

// The routine is taken by value, so the coroutine's own frame keeps it alive during the wait. The
// flag is only pointed to and must outlive the routine.
mx::Routine RunThen(mx::Routine r, bool* done) {
    co_await r;
    *done = true;
}

class LevelCompletedTest : public ScreenTest {
protected:
    // Marks the one-time tutorial as seen, so it doesn't cover the buttons; the test about the
    // tutorial takes this back.
    LevelCompletedTest() { GameData::Get().tutorial_level_completed_watch_video = true; }

    // The last three numbers of the result are moves, seconds and score: 96 moves, 214 s and 6850
    // points.
    Scene* Open(const SolitaireStart& start, SolitaireResult result = {0, false, true, 96, 214, 6850}) {
        auto* scene = MySceneManager::GetDefault()->Navigation<Scene>(Scene::kTemplate, &SceneEffects::ScaleFadeInEffect);
        if (!scene) {
            ADD_FAILURE() << "no win screen";
            return nullptr;
        }
        // A plain collect appends 1, a watched video the screen's own multiple.
        scene->StartLevelCompleted(start, result, [this](int m) { answers.push_back(m); });
        return scene;
    }
    // Rows or items under a node, by name, shown ones only.
    static std::vector<std::string> Children(Scene* scene, std::string_view path) {
        std::vector<std::string> out;
        mx::Node* n = At(scene, path);
        for (std::size_t i = 0; n && i < n->ChildCount(); ++i)
            if (n->GetChild(i)->ActiveSelf() && !n->GetChild(i)->IsPendingDestroy())
                out.push_back(n->GetChild(i)->name);
        return out;
    }
    void StartAds() {
        // A routine needs a component to run on, and no screen is open yet.
        auto* host = mx::Node::Create("ads host")->AddComponent<DelayBehaviour>();
        bool done = false;
        host->StartRoutine(RunThen(MyAdHelper::StartInitialized(), &done));
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(h.RunUntil([&] { return done; }, 5, "the ads start"));
    }
    static void Wins(int n) {
        SolitaireResultPolymeric all;
        all.type = 0;
        all.play_count = n;
        // Replaces the whole list with a single total of type 0, the entry from which the video's
        // gate takes its number of wins.
        GameData::Get().polymeric_solitaire_results = std::vector<SolitaireResultPolymeric>{all};
    }
    bool Quit(Scene* s) { return Tap(s, Scene::kQuitPath); }
    bool Video(Scene* s) { return Tap(s, Scene::kVideoPath); }

    std::vector<int> answers;
};

TEST_F(LevelCompletedTest, TheRowsFollowTheTimeAndScoreSwitchesAndTheClockIsNotCapped) {
    const struct {
        bool time, score;
        std::vector<std::string> rows;
    } cases[] = {
        {true, true, {"play_time", "play_score", "play_moves"}},
        {false, true, {"play_score", "play_moves"}},
        {true, false, {"play_time", "play_moves"}},
        {false, false, {"play_moves"}},
    };
    for (const auto& c : cases) {
        GameData::Get().time_mode_setting = c.time;
        GameData::Get().score_mode_setting = c.score;
        Scene* s = Open(Rewards(10, 20), {0, false, true, 118, 3725, 12500});
        EXPECT_EQ(Children(s, Scene::kRowsPath), c.rows) << c.time << c.score;
        // The labels are read in hidden rows too, so they must be filled in whatever the switches
        // say. 3725 s is 62 * 60 + 5, shown as 62:05 because minutes don't roll over into hours.
        EXPECT_EQ(TextOf(s, "main_canvas/root/default_layouts/play_time/label"), "62:05");
        EXPECT_EQ(TextOf(s, "main_canvas/root/default_layouts/play_score/label"), "12,500");
        EXPECT_EQ(TextOf(s, "main_canvas/root/default_layouts/play_moves/label"), "118");
    }
    EXPECT_EQ(Scene::TimeText(59), "00:59");
    EXPECT_EQ(Scene::TimeText(6000 * 60 + 7), "6000:07");
}

TEST_F(LevelCompletedTest, RewardsShowInOrderAndTheSixthWrapsToASecondRow) {
    const std::string first = std::string(Scene::kRewardRowPath);
    // All six kinds at once: five fill the first row in the order experience, coins, battle pass,
    // puzzle, lucky card, and the fish starts the second.
    Scene* all = Open(Rewards(10, 20, 4, 1, 1, 1));
    h.Frames(1);
    EXPECT_EQ(Children(all, first),
              (std::vector<std::string>{"level_completed_exp(Clone)", "level_completed_coin(Clone)",
                                        "level_completed_battle_pass(Clone)", "level_completed_puzzle(Clone)",
                                        "level_completed_lucky_card(Clone)"}));
    ASSERT_EQ(Children(all, Scene::kRewardsPath).size(), 2u);
    mx::Node* second = At(all, Scene::kRewardsPath)->GetChild(1);
    ASSERT_EQ(second->ChildCount(), 1u);
    EXPECT_EQ(second->GetChild(0)->name, "level_completed_save_fish(Clone)");
    EXPECT_EQ(TextOf(second->GetChild(0)->Find("label")), "+1");
    // Experience and coins show the bare number, while the battle pass and the fish carry a plus
    // sign.
    EXPECT_EQ(TextOf(all, first + "/level_completed_exp(Clone)/label"), "20");
    EXPECT_EQ(TextOf(all, first + "/level_completed_coin(Clone)/label"), "10");
    EXPECT_EQ(TextOf(all, first + "/level_completed_battle_pass(Clone)/label"), "+4");

    Scene* five = Open(Rewards(10, 20, 0, 1, 1, 1));
    h.Frames(1);
    EXPECT_EQ(Children(five, Scene::kRewardsPath).size(), 1u) << "five fit one row";
    // A reward of zero coins gives no item at all, not an item reading 0.
    Scene* coinless = Open(Rewards(0, 20));
    EXPECT_EQ(Children(coinless, first), (std::vector<std::string>{"level_completed_exp(Clone)"}));
}

TEST_F(LevelCompletedTest, TheRewardsWaitInTheRecordUntilTheHubPaysThem) {
    Scene* s = Open(Rewards(10, 20, 0, 1));
    const GameData& d = GameData::Get();
    // The rewards stand in the record as soon as the screen opens, before any tap, so they aren't
    // lost if the app ends here.
    EXPECT_EQ(d.settlement_coin, 10);
    EXPECT_EQ(d.settlement_experience, 20);
    EXPECT_EQ(d.settlement_puzzle_reward_number, 1);
    // The star isn't among the rewards passed in; the won deal adds it.
    EXPECT_EQ(d.settlement_treasure_box_star, 1);
    EXPECT_FALSE(d.level_easy);
    h.Frames(1);
    EXPECT_EQ(StoredRecord().settlement_coin, 10) << "saved that frame";
    h.Seconds(1.5);
    ASSERT_TRUE(Quit(s));
    EXPECT_EQ(answers, std::vector<int>{1});
    EXPECT_EQ(GameData::Get().settlement_coin, 10) << "the close no longer clears what the hub pays";
    // Collect answers 1 but leaves this at 0; only a watched video writes a multiple here.
    EXPECT_EQ(GameData::Get().settlement_multiple, 0);
}

TEST_F(LevelCompletedTest, TheVideoShowsOnlyWithEnoughWinsAndAVideoReady) {
    Wins(9);
    // Has to run before StartAds(), while there are wins but no video to offer.
    EXPECT_FALSE(Shown(Open(Rewards(10, 20)), Scene::kVideoPath)) << "no video loaded";
    StartAds();
    // Sets the gate to 3 wins: 2 are too few, 3 are enough.
    FirebaseHelper::remote_config_defaults["level_completed_watch_video_open_level"] = "3";
    const struct {
        int wins;
        bool shown;
    } cases[] = {{2, false}, {3, true}, {9, true}};
    for (const auto& c : cases) {
        Wins(c.wins);
        Scene* s = Open(Rewards(10, 20));
        EXPECT_EQ(Shown(s, Scene::kVideoPath), c.shown) << c.wins << " wins";
        // The multiple must lie in its range and match its label even on the first screen, where
        // the video is hidden.
        const int m = s->multiple;
        EXPECT_GE(m, Scene::kMinMultiple);
        EXPECT_LE(m, Scene::kMaxMultiple);
        EXPECT_EQ(TextOf(s, std::string(Scene::kVideoPath) + "/multiple_label"), "x" + std::to_string(m));
    }
    // The defaults are shared by the process, so the entry is taken out again for the tests that
    // follow.
    FirebaseHelper::remote_config_defaults.erase("level_completed_watch_video_open_level");
}

TEST_F(LevelCompletedTest, AWatchedVideoAnswersItsMultipleOnceAndAFailedOneLeavesTheScreenOpen) {
    StartAds();
    Wins(5);
    // A reference into the ad script, so changing it below changes how the next video ends.
    auto& video = services.ads->Script(mx::platform::AdFormat::Rewarded);
    video.show = mx::platform::ScriptedAds::ShowAnswer::NotEarned;
    Scene* s = Open(Rewards(10, 20));
    ASSERT_TRUE(Shown(s, Scene::kVideoPath));
    h.Seconds(1.5);
    ASSERT_TRUE(Video(s));
    h.Seconds(1);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(Top(), s) << "a video closed early leaves the screen open";
    EXPECT_TRUE(s->GetGraphicRaycaster()) << "and answering again";

    video.show = mx::platform::ScriptedAds::ShowAnswer::Earned;
    // Two seconds of video leave time to tap collect while it plays.
    video.show_seconds = 2;
    ASSERT_TRUE(Video(s));
    h.Frames(2);
    EXPECT_FALSE(s->GetGraphicRaycaster()) << "a pending video holds the screen";
    // This tap must have no effect: the list compared below holds the video's multiple alone.
    ASSERT_TRUE(Quit(s));
    ASSERT_TRUE(h.RunUntil([&] { return !answers.empty(); }, 10, "the video's answer"));
    // One more second, so that a late second answer would still be caught.
    h.Seconds(1);
    EXPECT_EQ(answers, std::vector<int>{s->multiple});
    EXPECT_EQ(GameData::Get().settlement_multiple, s->multiple) << "kept for a killed process";
    EXPECT_EQ(GameData::Get().settlement_coin, 10);
}

TEST_F(LevelCompletedTest, ACollectTappedTwiceInOneFrameOrInTwoAnswersOnce) {
    Scene* s = Open(Rewards(10, 20));
    h.Seconds(1.5);
    auto* quit = At(s, Scene::kQuitPath)->GetComponent<mx::Button>();
    // Invoked directly, both clicks land with no frame between them, so the screen must lock
    // itself on the first. The taps below then try it again through the input.
    quit->onClick.Invoke();
    quit->onClick.Invoke();
    EXPECT_EQ(answers, std::vector<int>{1});
    ASSERT_TRUE(Quit(s));
    ASSERT_TRUE(Quit(s));
    EXPECT_EQ(answers, std::vector<int>{1});
}

TEST_F(LevelCompletedTest, AVideoAnsweringAfterTheScreenWentDoesNothing) {
    StartAds();
    Wins(5);
    auto& video = services.ads->Script(mx::platform::AdFormat::Rewarded);
    video.show = mx::platform::ScriptedAds::ShowAnswer::Earned;
    video.show_seconds = 3;
    Scene* s = Open(Rewards(10, 20));
    h.Seconds(1.5);
    ASSERT_TRUE(Video(s));
    h.Frames(2);
    // Two frames into a video of three seconds, so its answer comes when the screen is gone. The
    // wait of 5 s below outlasts it, and the screen's pointer isn't used again.
    MySceneManager::GetDefault()->Clear({});  // the app went on to another screen meanwhile
    h.Seconds(5);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(GameData::Get().settlement_multiple, 0);
}

TEST_F(LevelCompletedTest, TheFirstScreenPointsAtCollectAfterOneSecondAndNeverAgain) {
    // Undoes the fixture's setting, so the tutorial is still due.
    GameData::Get().tutorial_level_completed_watch_video = false;
    Scene* s = Open(Rewards(10, 20));
    // 0.9 s and then 0.2 s more enclose the one-second delay from both sides.
    h.Seconds(0.9);
    EXPECT_EQ(TutorialHelper::RunningCount(), 0);
    h.Seconds(0.2);
    EXPECT_EQ(TutorialHelper::RunningCount(), 1);
    // Set as the tutorial starts and not when it is finished, so a player who leaves midway
    // doesn't see it again.
    EXPECT_TRUE(GameData::Get().tutorial_level_completed_watch_video);
    h.Seconds(0.6);  // the tutorial's own entrance
    ASSERT_TRUE(Quit(s));
    h.Frames(2);
    EXPECT_EQ(TutorialHelper::RunningCount(), 0);
    EXPECT_EQ(answers, std::vector<int>{1}) << "the tap goes through the hole";
    // The flag is set by now, and 2 s is well past the delay at which the first screen showed its
    // tutorial.
    Open(Rewards(10, 20));
    h.Seconds(2);
    EXPECT_EQ(TutorialHelper::RunningCount(), 0);
}

}  // namespace
