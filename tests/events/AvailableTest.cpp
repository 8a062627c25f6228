/*
 * Checks when each event is open to the player, and what a finished deal may pay. For events with
 * a round, a table starts from a state in which every condition holds and breaks one at a time,
 * passing wins, time and round data straight to Available. Later tests cover features that depend
 * on wins alone, and the overloads that read the live game data. Helper configs are static and
 * shared, so each test loads the tables it needs before asking.
 */
#include <functional>
#include <set>
#include <string>

#include "engine/Random.hpp"
#include "events/FeatureFixture.hpp"
#include "events/rewards/GashaponHelper.hpp"
#include "events/rewards/LuckyCardHelper.hpp"
#include "events/rewards/MagicHelper.hpp"
#include "events/season/DailyBonusHelper.hpp"
#include "events/season/MyBattlePassHelper.hpp"
#include "events/season/PuzzleHelper.hpp"
#include "events/season/SaveFishHelper.hpp"

namespace {

// Each row breaks one clause of a state in which the event is available (the first row
// breaks none), and says what Available answers then.
template <class Data>
struct Row {
    // Shown when the row fails, to name the condition at fault.
    const char* clause;
    // Edits the row's own copies in place. Resetting the optional stands for a player without a
    // round.
    std::function<void(int& wins, mx::DateTime& now, std::optional<Data>& data)> change;
    bool available;
};

// Runs the rows on top of the shared feature fixture, which supplies the content files, the fixed
// noon and the win count.
class AvailableTest : public FeatureFixture {
protected:
    template <class Data, class Fn>
    void Check(const std::vector<Row<Data>>& rows, int wins0, const Data& data0, Fn available) {
        // Wins, time and data are set afresh for each row, so rows do not affect one another and
        // may be reordered.
        for (const auto& row : rows) {
            int wins = wins0;
            mx::DateTime now = Noon();
            std::optional<Data> data = data0;
            row.change(wins, now, data);
            // An emptied optional is passed on as a null pointer, which is how Available is told
            // that there is no round.
            EXPECT_EQ(available(wins, now, data ? &*data : nullptr), row.available) << row.clause;
        }
    }
    static std::int64_t Ticks(mx::DateTime t) { return t.Ticks(); }
};

TEST_F(AvailableTest, BattlePass) {
    MyBattlePassHelper::battle_pass_config =
        MyBattlePassHelper::ParseConfig(Content("config/config/battle_pass_config_3.csv"));
    // Taken from the loaded table, so the test still holds if tiers are added.
    const int tiers = static_cast<int>(MyBattlePassHelper::battle_pass_config.battle_pass_configs.size());
    BattlePassData round;
    round.battle_pass_start = true;
    round.round_tutorial = true;
    // The end equals the current time, which must still count as open; one second later, in the
    // "round over" row, it must not.
    round.limit_ticks = Ticks(Noon());
    round.play_level = 5;
    // One short of the tier count is the last state with something left to reach; an index equal
    // to the count means all are done.
    round.normal_index = tiers - 1;
    using R = Row<BattlePassData>;
    // Starts at exactly 5 wins, the lowest that passes, so lowering wins to 4 or raising the
    // round's level to 6 is enough to close the event.
    Check<BattlePassData>(
        {
            R{"all hold (the end is now)", [](int&, mx::DateTime&, auto&) {}, true},
            R{"wins below the table's play level", [](int& w, mx::DateTime&, auto&) { w = 4; }, false},
            R{"no round", [](int&, mx::DateTime&, auto& d) { d.reset(); }, false},
            R{"round not started", [](int&, mx::DateTime&, auto& d) { d->battle_pass_start = false; }, false},
            R{"round over", [](int&, mx::DateTime& n, auto&) { n = n.AddSeconds(1); }, false},
            R{"every tier reached", [tiers](int&, mx::DateTime&, auto& d) { d->normal_index = tiers; },
              false},
            R{"wins below the round's play level", [](int&, mx::DateTime&, auto& d) { d->play_level = 6; },
              false},
            R{"tutorial not played", [](int&, mx::DateTime&, auto& d) { d->round_tutorial = false; }, false},
        },
        5, round, [](int w, mx::DateTime n, const BattlePassData* d) {
            return MyBattlePassHelper::Available(w, n, d);
        });
    // With the table emptied, even the round that passed the first row must be refused.
    MyBattlePassHelper::battle_pass_config = {};
    EXPECT_FALSE(MyBattlePassHelper::Available(5, Noon(), &round)) << "no table";
}

TEST_F(AvailableTest, Puzzle) {
    PuzzleHelper::puzzle_config = PuzzleHelper::ParseConfig(Content("local/local/puzzle_config_3.csv"));
    const int total = PuzzleHelper::puzzle_config.TotalPieces();
    PuzzleData round;
    round.puzzle_start = true;
    round.limit_ticks = Ticks(Noon());
    // Pieces already placed and pieces about to be placed are separate lists, and the picture is
    // complete when the two together cover it.
    round.reward_numbers = {1, 2};
    round.next_reward_numbers = {3};
    using R = Row<PuzzleData>;
    Check<PuzzleData>(
        {
            R{"all hold (the end is now)", [](int&, mx::DateTime&, auto&) {}, true},
            R{"wins below play level", [](int& w, mx::DateTime&, auto&) { w = 5; }, false},
            R{"no round", [](int&, mx::DateTime&, auto& d) { d.reset(); }, false},
            R{"not started", [](int&, mx::DateTime&, auto& d) { d->puzzle_start = false; }, false},
            R{"round over", [](int&, mx::DateTime& n, auto&) { n = n.AddSeconds(1); }, false},
            R{"picture complete",
              [total](int&, mx::DateTime&, auto& d) {
                  // Refills the waiting list with 3 up to the total. Joined with the placed 1 and
                  // 2, no piece is missing: a picture of 9 would have 2 placed and 7 waiting.
                  d->next_reward_numbers.clear();
                  for (int i = 3; i <= total; ++i) d->next_reward_numbers.push_back(i);
              },
              false},
        },
        6, round,
        [](int w, mx::DateTime n, const PuzzleData* d) { return PuzzleHelper::Available(w, n, d); });
    PuzzleHelper::puzzle_config = {};
    EXPECT_FALSE(PuzzleHelper::Available(6, Noon(), &round)) << "no table";
}

TEST_F(AvailableTest, SaveFish) {
    SaveFishHelper::save_fish_config =
        SaveFishHelper::ParseConfig(Content("save_fish/save_fish/save_fish_config.csv"));
    SaveFishData round;
    round.save_fish_start = true;
    // This is the end time the rows test, so the "real end passed" row needs to move the clock by
    // just one second.
    round.real_end_ticks = Ticks(Noon());
    using R = Row<SaveFishData>;
    Check<SaveFishData>(
        {
            R{"all hold (the end is now)", [](int&, mx::DateTime&, auto&) {}, true},
            R{"wins below open level", [](int& w, mx::DateTime&, auto&) { w = 7; }, false},
            R{"no round", [](int&, mx::DateTime&, auto& d) { d.reset(); }, false},
            R{"not started", [](int&, mx::DateTime&, auto& d) { d->save_fish_start = false; }, false},
            R{"real end passed", [](int&, mx::DateTime& n, auto&) { n = n.AddSeconds(1); }, false},
            R{"fish freed", [](int&, mx::DateTime&, auto& d) { d->completed = true; }, false},
        },
        8, round,
        [](int w, mx::DateTime n, const SaveFishData* d) { return SaveFishHelper::Available(w, n, d); });
    SaveFishHelper::save_fish_config = {};
    EXPECT_FALSE(SaveFishHelper::Available(8, Noon(), &round)) << "no table";
}

TEST_F(AvailableTest, LuckyCard) {
    LuckyCardHelper::lucky_card_config =
        LuckyCardHelper::ParseConfig(Content("lucky_card/lucky_card/lucky_card_config.csv"));
    // A reference to the static config, not a copy, so it reads as empty once the config is reset
    // at the end of the test.
    const LuckyCardConfig& config = LuckyCardHelper::lucky_card_config;
    LuckyCardData round;
    round.lucky_card_start = true;
    // The end comes from the table here and not from noon, so the "round over" row pulls the end
    // back to one tick before now instead of moving the clock.
    round.limit_ticks = config.limit_time.Ticks();
    // The index counts from 0, so 4 is the fifth grid. With 24 of its 25 cards flipped there is
    // still one to play for.
    round.reward_index = 4;
    round.flipping_reward.resize(24);
    using R = Row<LuckyCardData>;
    Check<LuckyCardData>(
        {
            R{"all hold (24 cards flipped in a fifth grid)", [](int&, mx::DateTime&, auto&) {}, true},
            R{"wins below play level", [](int& w, mx::DateTime&, auto&) { w = 9; }, false},
            R{"no round", [](int&, mx::DateTime&, auto& d) { d.reset(); }, false},
            R{"not started", [](int&, mx::DateTime&, auto& d) { d->lucky_card_start = false; }, false},
            R{"round over", [](int&, mx::DateTime& n, auto& d) { d->limit_ticks = n.Ticks() - 1; }, false},
            R{"before the start time",
              [&](int&, mx::DateTime& n, auto&) { n = config.start_time.AddSeconds(-1); }, false},
            R{"exhausted", [](int&, mx::DateTime&, auto& d) { d->flipping_reward.resize(25); }, false},
            R{"stages left",
              [](int&, mx::DateTime&, auto& d) {
                  // A full grid alone does not close the event: at index 3 another grid follows,
                  // whereas the same 25 cards at index 4 leave nothing.
                  d->flipping_reward.resize(25);
                  d->reward_index = 3;
              },
              true},
        },
        10, round,
        [](int w, mx::DateTime n, const LuckyCardData* d) { return LuckyCardHelper::Available(w, n, d); });
    EXPECT_TRUE(LuckyCardHelper::InWindow(10, Noon()));
    // The window excludes its end: at exactly limit_time it is already closed.
    EXPECT_FALSE(LuckyCardHelper::InWindow(10, config.limit_time));
    LuckyCardHelper::lucky_card_config = {};
    EXPECT_FALSE(LuckyCardHelper::Available(10, Noon(), &round)) << "no table";
}

TEST_F(AvailableTest, UnlocksByWonDealsOnly) {
    // Called for its effect on MagicHelper::config, which is why nothing is assigned, unlike the
    // two helpers below.
    MagicHelper::ParseConfig(Content("config/config/magic_level_config.csv"));
    GashaponHelper::Config = GashaponHelper::ParseConfig(Content("config/config/gashapon.csv"));
    DailyBonusHelper::Config = DailyBonusHelper::ParseConfig(Content("config/config/daily_bonus_config.csv"));
    // A feature with its check and the lowest number of wins that opens it.
    struct Case {
        const char* feature;
        std::function<bool(int)> available;
        int unlock;
    };
    for (const Case& c : {Case{"magic", [](int w) { return MagicHelper::Available(w); }, 2},
                          Case{"capsule", [](int w) { return GashaponHelper::PlayGashaponAble(w); }, 1},
                          Case{"daily bonus", [](int w) { return DailyBonusHelper::Available(w); }, 2}}) {
        // Both sides of the threshold are tried: for magic, 1 win is too few and 2 are enough.
        EXPECT_FALSE(c.available(c.unlock - 1)) << c.feature;
        EXPECT_TRUE(c.available(c.unlock)) << c.feature;
    }
    MagicHelper::config = {};
    GashaponHelper::Config = {};
    DailyBonusHelper::Config = {};
    // 99 wins is far above each threshold, so only the missing table can be the reason for a
    // refusal.
    EXPECT_FALSE(MagicHelper::Available(99));
    EXPECT_FALSE(GashaponHelper::PlayGashaponAble(99));
    EXPECT_FALSE(DailyBonusHelper::Available(99));
}

TEST_F(AvailableTest, ANewPlayerHasNoRoundSoNoEventCounts) {
    MyBattlePassHelper::battle_pass_config =
        MyBattlePassHelper::ParseConfig(Content("config/config/battle_pass_config_3.csv"));
    PuzzleHelper::puzzle_config = PuzzleHelper::ParseConfig(Content("local/local/puzzle_config_3.csv"));
    SaveFishHelper::save_fish_config =
        SaveFishHelper::ParseConfig(Content("save_fish/save_fish/save_fish_config.csv"));
    LuckyCardHelper::lucky_card_config =
        LuckyCardHelper::ParseConfig(Content("lucky_card/lucky_card/lucky_card_config.csv"));
    // 100 wins clears the level of all four events, which leaves the missing round as the cause.
    SetWins(100);
    // These overloads take no arguments and use the player's current state.
    EXPECT_FALSE(MyBattlePassHelper::Available());
    EXPECT_FALSE(PuzzleHelper::Available());
    EXPECT_FALSE(SaveFishHelper::Available());
    EXPECT_FALSE(LuckyCardHelper::Available());
    // A settled number of a deal reaches nothing and loses nothing.
    MyBattlePassHelper::LevelCompleted(3);
    LuckyCardHelper::LevelCompleted(1);
    SaveFishHelper::LevelCompleted(1);
    // Finishing a deal must not create a round as a side effect either.
    EXPECT_FALSE(GameData::Get().battle_pass_data);
    EXPECT_FALSE(GameData::Get().lucky_card_data);
    EXPECT_FALSE(GameData::Get().save_fish_data);
}

TEST_F(AvailableTest, DealRewards) {
    MyBattlePassHelper::battle_pass_config =
        MyBattlePassHelper::ParseConfig(Content("config/config/battle_pass_config_3.csv"));
    // The round must exist before the loop, which writes through the optional without checking it.
    GameData::Get().battle_pass_data.emplace();
    // A fixed seed makes the draws the same on each run.
    mx::Random::Seed(7);
    std::set<int> first, later, puzzle;
    // Many draws, so that every possible reward turns up. Comparing whole sets then catches a
    // value that is missing as well as one that should not occur.
    for (int i = 0; i < 400; ++i) {
        // The index is set again before each draw because the reward depends on the tier: the
        // first tier always pays 1, the third pays 3 to 6.
        GameData::Get().battle_pass_data->normal_index = 0;
        first.insert(MyBattlePassHelper::GetLevelCompleteReward());
        GameData::Get().battle_pass_data->normal_index = 2;
        later.insert(MyBattlePassHelper::GetLevelCompleteReward());
        puzzle.insert(PuzzleHelper::GetLevelCompleteReward());
    }
    EXPECT_EQ(first, (std::set<int>{1}));
    EXPECT_EQ(later, (std::set<int>{3, 4, 5, 6}));
    EXPECT_EQ(puzzle, (std::set<int>{0, 1}));
}

}  // namespace
