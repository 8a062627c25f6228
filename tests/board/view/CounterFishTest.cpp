// The swimming fish: due only after more than three wins, sets off once at the core's
// second, crosses in 40 s, and a tap pays only for a watched video.

#include "CounterFixture.hpp"
#include "app/GameData.hpp"

namespace countertest {
namespace {

int Coins() {
    for (const BoosterConfig& line : GameData::Get().booster_configs)
        if (line.booster == "booster_coins") return line.number;
    return 0;
}

class CounterFish : public CounterBoard {
protected:
    // A deal whose clock runs from the first frame, at a tenth of a second a frame.
    void Play(int wins, std::uint64_t seed = 1) {
        harness.App().SetFixedStep(0.1);
        Deal(board::coretest::FreshDeal(3), wins, seed);
        game->ResumeTiming();
    }
    // The clock's second when the fish first shows, or -1 within `seconds`.
    int SecondFishShows(double seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 10); ++f) {
            harness.Frames(1);
            if (fish->ActiveSelf()) return game->timing_system().last_second;
        }
        return -1;
    }
};

TEST_F(CounterFish, NoneWithThreeWins) {
    Play(3);
    EXPECT_FALSE(fish->ActiveSelf()) << "hidden until it sets off";
    EXPECT_EQ(SecondFishShows(60), -1);
    EXPECT_FALSE(timing->FishStarted());
}

TEST_F(CounterFish, WithFourOneFishAtTheCoresSecondCrossingOnce) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        Play(4, seed);
        const int due = game->timing_system().random_time;
        const int shown = SecondFishShows(25);
        EXPECT_GE(shown, 15);
        EXPECT_LE(shown, 19);
        EXPECT_EQ(shown, due);
        EXPECT_TRUE(timing->FishSwimming());
        // Enters just beyond the right edge and heads left, kept upright.
        EXPECT_NEAR(fish->position.x, timing->pos_x, 60.f);
        float x = fish->position.x;
        harness.Seconds(20);
        EXPECT_LT(fish->position.x, x);
        EXPECT_LT(fish->scale.x, 0.f) << "heading left mirrors the fish";
        EXPECT_GE(fish->position.y, timing->min_pos_y - 60);
        EXPECT_LE(fish->position.y, timing->max_pos_y + 60);
        harness.Seconds(21);
        EXPECT_FALSE(fish->ActiveSelf()) << "hidden when the path ends";
        EXPECT_EQ(SecondFishShows(30), -1) << "once per deal";
    }
}

TEST_F(CounterFish, TapPaysOnlyForAWatchedVideo) {
    // No video is ready on a desk without ads: the tap hides the fish and pays nothing.
    Play(4);
    ASSERT_NE(SecondFishShows(25), -1);
    const int before = Coins();
    fish_button->onClick.Invoke();
    EXPECT_FALSE(fish->ActiveSelf());
    EXPECT_FALSE(timing->FishSwimming());
    harness.Seconds(1);
    EXPECT_EQ(Coins(), before);
    EXPECT_EQ(SecondFishShows(30), -1) << "the fish does not return in this deal";

    // A video watched to the end pays 40 coins, once.
    int asked = 0;
    TimingSystem::show_reward_video = [&asked](std::function<void(bool)> done) {
        ++asked;
        done(true);
    };
    Play(4, 2);
    ASSERT_NE(SecondFishShows(25), -1);
    fish_button->onClick.Invoke();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Coins(), before + TimingSystem::kFishCoins);
    EXPECT_FALSE(fish->ActiveSelf());

    // Skipped or failed: nothing.
    TimingSystem::show_reward_video = [](std::function<void(bool)> done) { done(false); };
    Play(4, 3);
    ASSERT_NE(SecondFishShows(25), -1);
    fish_button->onClick.Invoke();
    EXPECT_EQ(Coins(), before + TimingSystem::kFishCoins);
}

}  // namespace
}  // namespace countertest
