// The lucky card screen of a second stage under way, as the hub's button opens it, at the
// phone's half size: the bar past the first mark, the shell prize, flipped coins (the small
// ones greyed with their small coin) and experience among the backs.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameData.hpp"
#include "engine/DateTime.hpp"
#include "engine/Random.hpp"
#include "events/rewards/LuckyCardHelper.hpp"
#include "events/rewards/LuckyCardRules.hpp"
#include "framework/Serializer.hpp"
#include "support/GameRun.hpp"
#include "support/ScreenPixels.hpp"

namespace {

TEST(LuckyCardScreenshotTest, AStageUnderWayMatchesItsPicture) {
    GameRun run(screentest::Offscreen(540, 960));
    mx::Random::Seed(31);
    run.Harness().SetWallClock(mx::DateTime::FromCivil(2027, 1, 10, 10, 0, 0));
    GameData record = GameData::LoadString(GameRun::ReturningPlayer());
    record.is_level_up = true;
    LuckyCardData& round = record.lucky_card_data.emplace();
    round.lucky_card_start = true;
    round.round_number = 0;
    round.play_tutorial = true;
    round.reward_coupon_number = 4;
    round.reward_index = 1;
    round.limit_ticks = mx::DateTime::FromCivil(2030, 12, 31, 23, 59, 59).Ticks();
    const int positions[] = {0, 3, 6, 7, 11, 12, 17, 20, 23};
    const int coins[] = {8, 0, 22, 6, 0, 45, 0, 10, 17};
    for (int i = 0; i < 9; ++i) round.flipping_reward.push_back({positions[i], coins[i], coins[i] ? 0 : 10, ""});
    for (int i = 0; i < 16; ++i) round.all_reward.push_back({0, 5, 10, 0, i == 0});
    run.Seed(serializer::ToJsonText(record));
    run.Start();
    ASSERT_TRUE(run.RunUntilHub());
    run.Harness().Seconds(1.5);
    ASSERT_TRUE(run.Tap(std::string("_Scene_Manager/default/home_scene(Clone)/main_canvas/root/home_pannel/"
                                    "default_layouts/title_layouts/right_layouts/btn_lucky_card")));
    run.Harness().Seconds(2);
    screentest::ExpectFrameMatchesReference(
        run.Harness(), std::filesystem::path(MX_SOURCE_DIR) / "tests/events/references", "lucky_card_midstage.png");
}

}  // namespace
