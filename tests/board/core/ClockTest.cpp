// The play clock: its label seconds, the 2-point drain per 10-second boundary, a
// restored start, and the fish's second.

#include <gtest/gtest.h>

#include "CoreTestSupport.hpp"

namespace board {
namespace {

constexpr double kFrame = 1.0 / 30;

struct Clocked {
    explicit Clocked(int start_score = 100, int play_time = 0, int wins = 0, std::uint64_t seed = 1) {
        SolitaireStart s = coretest::FreshDeal(4);
        s.play_scores = start_score;
        s.play_time = play_time;
        game.emplace(coretest::StartGame(s, wins, seed));
        game->ResumeTiming();
    }
    // Runs frames until the clock reaches `t`; returns the last second shown.
    int RunTo(double t) {
        while (game->timing_system().timing_duration + 1e-9 < t)
            Frame(std::min(kFrame, t - game->timing_system().timing_duration));
        return shown;
    }
    void Frame(double dt) {
        for (const Effect& e : game->tick(dt)) {
            if (e.kind == EffectKind::SecondShown) shown = e.value;
            if (e.kind == EffectKind::FishStart) fish_seconds.push_back(game->timing_system().PlaySecond());
        }
    }
    int Score() const { return game->score_system().TotalScore(); }

    std::optional<Game> game;
    int shown = -1;
    std::vector<int> fish_seconds;
};

TEST(Clock, LabelShowsTheSecondRoundedUp) {
    Clocked c;
    c.Frame(kFrame);
    EXPECT_EQ(c.shown, 1);
    EXPECT_EQ(TimingSystem::Label(c.shown), "00:01");
    EXPECT_EQ(TimingSystem::Label(c.RunTo(9.1)), "00:10");
    EXPECT_EQ(TimingSystem::Label(6000), "100:00");  // minutes are not capped
}

TEST(Clock, DrainsTwoPointsAtEachTenSecondBoundary) {
    Clocked c;
    c.RunTo(8.99);
    EXPECT_EQ(c.Score(), 100);
    c.RunTo(9.05);  // the shown second moves from 9 to 10
    EXPECT_EQ(c.Score(), 98);
    c.RunTo(19.0);
    EXPECT_EQ(c.Score(), 98);
    c.RunTo(19.05);
    EXPECT_EQ(c.Score(), 96);

    c.game->PauseTiming();
    c.Frame(30);
    EXPECT_EQ(c.Score(), 96);  // a paused clock neither runs nor drains
    EXPECT_EQ(c.game->timing_system().PlaySecond(), 20);

    Clocked zero(0);
    zero.RunTo(25);
    EXPECT_EQ(zero.Score(), 0);  // never below 0
}

TEST(Clock, RestoredStartAndLongFrames) {
    Clocked restored(100, 125);
    restored.Frame(0.5);
    EXPECT_EQ(restored.shown, 126);
    EXPECT_EQ(restored.Score(), 100);  // 125 -> 126 crosses no boundary

    Clocked jump(100);
    jump.Frame(25);  // one long frame from 0 crosses 10 and 20
    EXPECT_EQ(jump.Score(), 96);
}

TEST(Clock, FishNeedsMoreThanThreeWinsAndComesOnceAtFifteenToNineteen) {
    Clocked three(100, 0, 3);
    three.RunTo(40);
    EXPECT_TRUE(three.fish_seconds.empty());

    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        Clocked four(100, 0, 4, seed);
        four.RunTo(40);
        ASSERT_EQ(four.fish_seconds.size(), 1u) << seed;
        EXPECT_GE(four.fish_seconds[0], 15);
        EXPECT_LE(four.fish_seconds[0], 19);
        EXPECT_EQ(four.fish_seconds[0], four.game->timing_system().random_time);
    }
    Clocked skipped(100, 0, 4);
    skipped.Frame(30);  // a frame that jumps over the fish's second still sends it
    EXPECT_EQ(skipped.fish_seconds.size(), 1u);
}

TEST(Clock, WinBonusFromTheSecondsRoundedUp) {
    struct Case {
        double seconds;
        int bonus;
    } cases[] = {{0.4, 700000}, {1.0, 700000}, {100.0, 7000}, {59.2, 11666}};
    for (auto k : cases) {
        Clocked c(0);
        c.RunTo(k.seconds);
        c.game->LevelCompleted();
        EXPECT_EQ(c.game->WinBonus(), k.bonus) << k.seconds;
        EXPECT_FALSE(c.game->timing_system().timing_running);
    }
}

}  // namespace
}  // namespace board
