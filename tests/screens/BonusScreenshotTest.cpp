/*
 * Compares two screens, the daily bonus and the save-fish event, with stored pictures. Each test
 * seeds a player record in JSON, starts the game offscreen at 540 by 960, waits for the hub and
 * then for its screen, and compares one frame. Begin fixes what would otherwise differ from run to
 * run, the random seed and the wall clock, before the game starts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/DateTime.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Random.hpp"
#include "engine/Scene.hpp"
#include "services/MyRateHelper.hpp"
#include "support/GameRun.hpp"
#include "support/ScreenPixels.hpp"

namespace {

const std::filesystem::path kReferences = std::filesystem::path(MX_SOURCE_DIR) / "tests/screens/references";

// Builds the JSON record of a player with that many wins, written both as play_number and as the
// play_count of result types 0 and 1. extra goes in just before the closing brace, so it must be
// empty or begin with a comma.
std::string Player(int wins, const std::string& extra) {
    return R"({"play_install_ticks": 638700000000000000, "play_number": )" + std::to_string(wins) +
           R"(, "play_level_tutorial": true, "challenge_tutorial": true, "not_played_battle_pass": true,
          "string_battle_pass_config": "battle_pass_config_3",
          "battle_pass_data": {"battle_pass_start": true, "round_tutorial": true, "limit_ticks": 662065056000000000, "play_level": 5},
          "player_level": 9, "shellstore_data": {"play_tutorial": true},
          "booster_configs": [{"booster": "booster_coins", "number": 300}],
          "polymeric_solitaire_results": [{"type": 0, "play_count": )" +
           std::to_string(wins) + R"(}, {"type": 1, "play_count": )" + std::to_string(wins) + "}]" + extra + "}";
}

// The order matters: the seed, clock, preference and record have to be in place before Start,
// which runs the game from them.
void Begin(GameRun& run, const std::string& record) {
    mx::Random::Seed(20);
    run.Harness().SetWallClock(mx::DateTime::FromCivil(2027, 1, 4, 10, 0, 0));
    mx::PreferenceStore::Current()->SetString(MyRateHelper::kVersionKey, "1.0");
    mx::PreferenceStore::Current()->Save();
    run.Seed(record);
    run.Start();
}

// Day 1 of a new player's week, opened by itself, its box open on the coins.
TEST(BonusScreenshotTest, TheDailyBonusOnDayOneMatchesItsPicture) {
    GameRun run(screentest::Offscreen(540, 960));
    Begin(run, Player(2, R"(, "is_old_daily_bonus": true, "play_daily_row": 1, "daily_ticks": 0, "daily_reward_collect": false)"));
    ASSERT_TRUE(run.RunUntilHub());
    ASSERT_TRUE(run.Harness().RunUntil(
        [] { return mx::Scene::Find("_Scene_Manager/default/daily_bonus_scene(Clone)/main_canvas/root") != nullptr; },
        15, "the daily bonus"));
    run.Harness().Seconds(2.5);
    screentest::ExpectFrameMatchesReference(run.Harness(), kReferences, "daily_bonus_en.png");
}

// A round at one win of three, opened from its button.
TEST(BonusScreenshotTest, TheSaveFishScreenOfARunningRoundMatchesItsPicture) {
    GameRun run(screentest::Offscreen(540, 960));
    // The clock starts at 4 January 10:00, so real_end_ticks, on 5 January at 17:00, is 31 hours
    // ahead and the round is still running.
    Begin(run, Player(8, R"(, "save_fish_data": {"save_fish_start": true, "round_number": 0, "play_tutorial": true,
          "limit_ticks": )" + std::to_string(mx::DateTime::FromCivil(2027, 1, 6).Ticks()) +
                             R"(, "real_end_ticks": )" + std::to_string(mx::DateTime::FromCivil(2027, 1, 5, 17).Ticks()) +
                             R"(, "collect_count": 1, "show_collect_count": 1})"));
    ASSERT_TRUE(run.RunUntilHub());
    run.Harness().Seconds(3);
    ASSERT_TRUE(run.Tap("_Scene_Manager/default/home_scene(Clone)/main_canvas/root/home_pannel/default_layouts/"
                        "title_layouts/right_layouts/btn_save_fish"));
    run.Harness().Seconds(3);
    screentest::ExpectFrameMatchesReference(run.Harness(), kReferences, "save_fish_en.png");
}

}  // namespace
