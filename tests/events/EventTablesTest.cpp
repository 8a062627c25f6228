/*
 * Feeds small hand-written tables and shipped ones to the event features' parsers and loaders,
 * then checks the configuration that comes out. Most tests call a ParseConfig directly on text;
 * the loader tests first put tables into the fixture's store with Serve, then call LoadTables and
 * read the chosen variant name back from GameData. Several helpers keep their parsed table in
 * static members, so a check on GetItem, GetRewardBox or GetRewardConfigs needs the matching parse
 * or assignment before it. The broken-table and missing-table tests rely on the log: a feature
 * must end up closed and report one error. The last tests follow start-up and round renewal
 * against the frozen clock.
 */
#include <functional>
#include <string>

#include "events/FeatureFixture.hpp"
#include "screens/StatisticsHelper.hpp"
#include "events/rewards/EndlessTreasureHelper.hpp"
#include "events/rewards/GashaponHelper.hpp"
#include "events/rewards/LuckyCardHelper.hpp"
#include "events/rewards/MagicHelper.hpp"
#include "events/rewards/WheelHelper.hpp"
#include "events/season/DailyBonusHelper.hpp"
#include "events/season/MyBattlePassHelper.hpp"
#include "events/season/MyChallengesHelper.hpp"
#include "events/season/PuzzleHelper.hpp"
#include "events/season/RoundExtension.hpp"
#include "events/season/SaveFishHelper.hpp"
#include "events/season/TreasureBoxHelper.hpp"

namespace {

using EventTablesTest = FeatureFixture;

// The text is untidy on purpose: one CRLF among LF endings, padded names, an empty piece between
// two # signs and a blank line before the second header. The four settings are read by position,
// then come big rewards up to the blank line. After that, tiers take two rows each: the normal
// reward with its total, then the video reward.
const char* kBattlePass =
    "days,7\r\nplay,5\nwarm,3\nnext,2\nbig\n"
    " 12# 27 ##42 ,60,200,10\n13,120,0,20\n\nheader\n"
    "5,20,0,5\nvideo,40,3,10\n"
    "8,0,2,6\nvideo,0,0,12\n";

// Each reward row ends in coins, shells and, for tiers, collect points, so "video,40,3,10" gives
// 40 coins, 3 shells and 10 points. Parsing must survive the stray spaces and the empty fish
// piece, which is dropped rather than kept as an empty name.
TEST_F(EventTablesTest, BattlePassReadsSettingsBigRewardsAndTierPairs) {
    BattlePassConfig config = MyBattlePassHelper::ParseConfig(kBattlePass);
    EXPECT_EQ(config.duration_days, 7);
    EXPECT_EQ(config.play_level, 5);
    EXPECT_EQ(config.warm_up_level, 3);
    EXPECT_EQ(config.next_level, 2);
    ASSERT_EQ(config.big_rewards_configs.size(), 2u);
    EXPECT_EQ(config.big_rewards_configs[0].string_fishes, (std::vector<std::string>{"12", "27", "42"}));
    EXPECT_EQ(config.big_rewards_configs[1].terms_of_exchange, 120);
    // The row "13,120,0,20" has 0 coins, and a zero amount makes no booster entry, so only the 20
    // shells remain.
    EXPECT_EQ(config.big_rewards_configs[1].booster_configs,
              (std::vector<BoosterConfig>{{"booster_shell", 20}}));
    ASSERT_EQ(config.battle_pass_configs.size(), 2u);
    const BattlePassItemConfig& first = config.battle_pass_configs[0];
    EXPECT_EQ(first.total_number, 5);
    EXPECT_EQ(first.video_rewards.booster_configs,
              (std::vector<BoosterConfig>{{"booster_coins", 40}, {"booster_shell", 3}}));
    EXPECT_EQ(first.video_rewards.reward_collect, 10);
    EXPECT_EQ(config.battle_pass_configs[1].normal_rewards.booster_configs,
              (std::vector<BoosterConfig>{{"booster_shell", 2}}));
    // Both amounts of this video row are 0, which leaves an empty list and not two entries of
    // zero.
    EXPECT_TRUE(config.battle_pass_configs[1].video_rewards.booster_configs.empty());
    BattlePassBigRewardConfig big = config.big_rewards_configs[0];
    // The number wraps round the list: 4 modulo 3 fishes is 1, so the second name is picked.
    big.RandomFish(4);
    EXPECT_EQ(big.string_fish, "27");
}

// A variant name is stored in the player's record at the first load and reused afterwards. Without
// that, a player could be moved to another table in the middle of a round.
TEST_F(EventTablesTest, VariantsAreChosenOncePerRecord) {
    Serve("Assets/Builds/config/battle_pass_config_3.csv", kBattlePass);
    Serve("Assets/Builds/local/battle_pass_config_2.csv", kBattlePass);
    // The shipped file lives in the local bundle but is served only under the config path, so the
    // loader's first lookup misses and it has to go on to the second folder.
    Serve("Assets/Builds/config/puzzle_config_3.csv", Content("local/local/puzzle_config_3.csv"));
    // This table is served under its bare file name, since the fixture matches names exactly and
    // the endless treasure asks for it that way.
    Serve("endless_treasure_config_1.csv", Content("config/config/endless_treasure_config_1.csv"));
    MyBattlePassHelper::LoadTables();
    PuzzleHelper::LoadTables();
    EndlessTreasureHelper::LoadTables();
    GameData& data = GameData::Get();
    EXPECT_EQ(data.string_battle_pass_config, "battle_pass_config_3");
    EXPECT_EQ(data.string_puzzle_config, "puzzle_config_3");
    EXPECT_EQ(data.string_endless_config, "endless_treasure_config_1");
    EXPECT_EQ(MyBattlePassHelper::battle_pass_config.battle_pass_configs.size(), 2u);
    EXPECT_EQ(PuzzleHelper::puzzle_config.puzzle_configs.size(), 3u);  // found in config after local
    EXPECT_EQ(EndlessTreasureHelper::endless_treasure_config.endless_treasure_configs.size(), 10u);
    // A miss in one folder followed by a hit in the next must not be logged as an error.
    EXPECT_EQ(ErrorCount(), 0);

    // A started round kept from before does not change a chosen variant...
    data.battle_pass_data.emplace().battle_pass_start = true;
    MyBattlePassHelper::LoadTables();
    EXPECT_EQ(data.string_battle_pass_config, "battle_pass_config_3");
    // ...but picks the older variant for a record that never chose one.
    data.string_battle_pass_config.clear();
    // The same two conditions are set up for the other features: a round already started and no
    // variant name saved. Both are needed, because a saved name wins over the started round.
    data.puzzle_data.emplace().puzzle_start = true;
    data.string_puzzle_config.clear();
    data.endless_treasure_data.emplace().endless_treasure_start = true;
    data.string_endless_config.clear();
    MyBattlePassHelper::LoadTables();
    PuzzleHelper::LoadTables();
    EndlessTreasureHelper::LoadTables();
    EXPECT_EQ(data.string_battle_pass_config, "battle_pass_config_2");  // from the local folder
    EXPECT_EQ(MyBattlePassHelper::battle_pass_config.play_level, 5);
    EXPECT_EQ(data.string_puzzle_config, "puzzle_config_2");
    EXPECT_EQ(data.string_endless_config, "endless_treasure_config");
    EXPECT_EQ(ErrorCount(), 2);  // neither of the last two tables is served
    // The failed load must also clear what the earlier one left in the static configuration; its
    // three milestones would otherwise still be in use.
    EXPECT_TRUE(PuzzleHelper::puzzle_config.puzzle_configs.empty());
}

// Blank lines between settings are skipped and cells are trimmed. Milestone rows run until the
// label "fishes", and the line after it is the fish list, where the empty cell is dropped.
TEST_F(EventTablesTest, PuzzleMilestonesEndAtTheLabelAndTheFishLineFollows) {
    PuzzleConfig config = PuzzleHelper::ParseConfig(
        "days,7\n\ninterval, 14 \nplay,6\nheader\n3,50,0\n6, 100 ,0\n9,150,1\nfishes\n 12 ,,27\n");
    EXPECT_EQ(config.interval_days, 14);
    ASSERT_EQ(config.puzzle_configs.size(), 3u);
    EXPECT_EQ(config.puzzle_configs[1].booster_coins, 100);
    EXPECT_TRUE(config.puzzle_configs[2].string_fish);
    // Milestones are running totals, so the whole puzzle takes the last one's 9 pieces and not the
    // sum 3 + 6 + 9 = 18.
    EXPECT_EQ(config.TotalPieces(), 9);
    EXPECT_EQ(config.string_fishes, (std::vector<std::string>{"12", "27"}));
}

// The six settings are taken by position, whatever their labels say. In the targets row the label
// and the 0 are both left out, so "targets,3,0,5" yields two win levels, 3 and 5.
TEST_F(EventTablesTest, SaveFishTargetsSkipTheirLabelAndFishAreTrimmed) {
    SaveFishConfig config = SaveFishHelper::ParseConfig(
        "start,2\nhours,48\ncost,100\ndelay,12\ninterval,7\nopen,8\n\ntargets,3,0,5\n\n 13 , ,28\n");
    EXPECT_EQ(config.limit_start_time, 2);
    EXPECT_EQ(config.duration_time, 48);
    EXPECT_EQ(config.delay_time, 12);
    EXPECT_EQ(config.open_level, 8);
    EXPECT_EQ(config.win_levels, (std::vector<int>{3, 5}));
    EXPECT_EQ(config.fishes, (std::vector<std::string>{"13", "28"}));
}

TEST_F(EventTablesTest, DailyBonusWeeksAndTheirFish) {
    // The result goes into the static Config because GetRewardConfigs picks its list from there
    // and not from an argument.
    DailyBonusHelper::Config = DailyBonusHelper::ParseConfig(Content("config/config/daily_bonus_config.csv"));
    const DailyBonusConfig& config = DailyBonusHelper::Config;
    ASSERT_TRUE(config.reward_configs_first && config.reward_configs);
    ASSERT_EQ(config.reward_configs_first->size(), 7u);
    EXPECT_EQ(config.reward_configs_first->at(6).day, 7);
    EXPECT_FALSE(config.reward_configs_first->at(6).string_fishes.empty());
    GameData& data = GameData::Get();
    data.daily_round_number = 0;
    // Addresses are compared, not contents, to prove which of the two lists is returned even if
    // their rows were equal. Round 0 gets the first-time list and round 1 the regular one.
    EXPECT_EQ(&DailyBonusHelper::GetRewardConfigs(), &*config.reward_configs_first);
    data.daily_round_number = 1;
    EXPECT_EQ(&DailyBonusHelper::GetRewardConfigs(), &*config.reward_configs);

    const std::vector<std::string> three{"a", "b", "c"};
    // The index wraps at the end of the list: 3 modulo 3 is 0, which is "a" again. A negative
    // index or an empty list gives no fish, so callers must handle nullopt.
    EXPECT_EQ(DailyBonusHelper::NextFish(2, three), "c");
    EXPECT_EQ(DailyBonusHelper::NextFish(3, three), "a");
    EXPECT_EQ(DailyBonusHelper::NextFish(-1, three), std::nullopt);
    EXPECT_EQ(DailyBonusHelper::NextFish(0, {}), std::nullopt);

    // Day 7 is the last row of a week. Only a collected reward moves the player on, which resets
    // the row to 1 and raises the round number together.
    data.play_daily_row = 7;
    data.daily_round_number = 0;
    data.daily_reward_collect = false;
    DailyBonusHelper::NextRoundDailyBonus();
    EXPECT_EQ(data.play_daily_row, 7);  // not collected: offered again
    data.daily_reward_collect = true;
    DailyBonusHelper::NextRoundDailyBonus();
    EXPECT_EQ(data.play_daily_row, 1);
    EXPECT_EQ(data.daily_round_number, 1);
}

// The blank line and the one-word line between the tiers are passed over, so rows on both sides of
// them count and three tiers result.
TEST_F(EventTablesTest, TreasureBoxTiersAndTheCurrentBox) {
    TreasureBoxHelper::ParseConfig("days,3\nheader\n5, 30 ,60,0\n\nnote\n8,50,90,0\n10,80,120,1\n");
    ASSERT_EQ(TreasureBoxHelper::treasure_box_configs.size(), 3u);
    // A tick is 100 nanoseconds, so a day has 864,000,000,000 of them and the 3 days of the first
    // line are multiplied by that.
    EXPECT_EQ(TreasureBoxHelper::treasure_box_config_home.DurationTicks(), 3 * 864'000'000'000LL);
    EXPECT_EQ(TreasureBoxHelper::treasure_box_configs[0].random_start_coins, 30);
    EXPECT_TRUE(TreasureBoxHelper::treasure_box_configs[2].specail_reward);
    // With three tiers, index 7 is past the end. The box is held at the last tier while the index
    // comes back unchanged, so it must not be used to index the tier list.
    GameData::Get().treasure_box_reward_index = 7;
    auto [box, index] = TreasureBoxHelper::GetRewardBox();
    EXPECT_EQ(box, &TreasureBoxHelper::treasure_box_configs.back());
    EXPECT_EQ(index, 7);
}

// The shipped table has to parse completely before the optional card lists may be dereferenced,
// hence the ASSERT ahead of them.
TEST_F(EventTablesTest, LuckyCardTimesCardsAndSuperRewards) {
    LuckyCardConfig config =
        LuckyCardHelper::ParseConfig(Content("lucky_card/lucky_card/lucky_card_config.csv"));
    ASSERT_TRUE(config.lucky_card_configs);
    EXPECT_EQ(config.start_time, mx::DateTime::FromCivil(2026, 12, 1));
    EXPECT_EQ(config.lucky_card_super_configs->size(), 4u);
    LuckyCardSuperItemConfig super = config.lucky_card_super_configs->back();
    super.RandomFish(0);
    EXPECT_EQ(super.string_fish, super.string_fishes.front());

    struct Case {
        const char* text;
        std::optional<mx::DateTime> time;
    };
    // Year-first and month-first dates are accepted, with dashes or slashes, outer spaces and
    // optional seconds. With PM, 8:05:09 becomes 20:05:09, and 12:00 AM becomes midnight.
    // Impossible values such as 30 February or hour 25 give nullopt instead of rolling over to the
    // next day.
    for (const Case& c :
         {Case{"2027-03-01 00:00:00", mx::DateTime::FromCivil(2027, 3, 1)},
          Case{" 2027/3/1 8:05 ", mx::DateTime::FromCivil(2027, 3, 1, 8, 5)},
          Case{"3/1/2027 8:05:09 PM", mx::DateTime::FromCivil(2027, 3, 1, 20, 5, 9)},
          Case{"3/1/2027 12:00 AM", mx::DateTime::FromCivil(2027, 3, 1)}, Case{"2027-02-30", std::nullopt},
          Case{"2027-03-01 25:00", std::nullopt}, Case{"soon", std::nullopt}, Case{"", std::nullopt}}) {
        EXPECT_EQ(LuckyCardHelper::ParseTime(c.text), c.time) << c.text;
    }
}

// The second cell of a card is the streak from which it applies, and the highest threshold not
// above the streak wins. With thresholds 0, 3 and 5, a streak of 4 gets "wave" and 99 stays on the
// last card.
TEST_F(EventTablesTest, MagicCardFollowsTheStreak) {
    MagicHelper::ParseConfig("open,2\nmax,10\nheader\nspark,0,1\n\nwave,3,2\nstorm,5,3\n");
    EXPECT_EQ(MagicHelper::open_level, 2);
    EXPECT_EQ(MagicHelper::GetConfig().max_number, 10);
    EXPECT_EQ(MagicHelper::GetMagicItemConfig(0)->identifier, "spark");
    EXPECT_EQ(MagicHelper::GetMagicItemConfig(4)->identifier, "wave");
    EXPECT_EQ(MagicHelper::GetMagicItemConfig(99)->identifier, "storm");
    // The streak is a static of the helper and not a field of the player record, so the test sets
    // its own starting value.
    MagicHelper::win_number = 0;
    SetWins(1);
    MagicHelper::AppendWinNumber();
    EXPECT_EQ(MagicHelper::GetWinNumber(), 0);  // still locked
    // Two wins reach the open level of 2, and from then on each append adds one to the streak.
    SetWins(2);
    MagicHelper::AppendWinNumber();
    MagicHelper::AppendWinNumber();
    EXPECT_EQ(MagicHelper::GetWinNumber(), 2);
    int ran = 0;
    // The callback must have run once by the time CreateMessage returns; the check right after it
    // does not wait for a later frame.
    MagicHelper::CreateMessage([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    MagicHelper::ResetWinNumber();
    EXPECT_EQ(MagicHelper::GetWinNumber(), 0);
}

TEST_F(EventTablesTest, WheelGashaponEndlessAndChallengesRows) {
    WheelHelper::ParseConfig("level,2\nheader\nprize_a,50,0,40,2\n\nprize_b,30,100,0,3\n");
    ASSERT_EQ(WheelHelper::normal_wheel_configs.size(), 2u);
    // Unlike the battle pass, the wheel keeps a zero amount, so both entries are present in fixed
    // order.
    EXPECT_EQ(WheelHelper::normal_wheel_configs[0].boosters,
              (std::vector<BoosterConfig>{{"booster_coins", 0}, {"booster_shell", 40}}));

    GashaponConfig gashapon =
        GashaponHelper::ParseConfig("play, 1 \nnum,5\nrefresh,8\nh\n1,70\n3,5\n\n2,25\n");
    EXPECT_EQ(gashapon.play_level, 1);
    // Here a blank line ends the style list, so the row "2,25" after it is not read. In the wheel
    // table above, the blank line between slots is only skipped.
    EXPECT_EQ(*gashapon.FishStyleWeight, (std::vector<std::pair<int, int>>{{1, 70}, {3, 5}}));

    EndlessTreasureHelper::endless_treasure_config =
        EndlessTreasureHelper::ParseConfig(Content("config/config/endless_treasure_config.csv"));
    const auto& items = EndlessTreasureHelper::endless_treasure_config.endless_treasure_configs;
    ASSERT_EQ(items.size(), 10u);
    EXPECT_TRUE(items[2].advertisement);
    // Claim counts 0 to 9 map straight onto the ten items. From 10 on, a separate loop of five
    // repeats: 23 is 13 claims into it, 13 modulo 5 is 3, and the fourth loop item has index 4.
    EXPECT_EQ(EndlessTreasureHelper::GetItem(9), &items[9]);
    EXPECT_EQ(EndlessTreasureHelper::GetItem(10)->index, 1);
    EXPECT_EQ(EndlessTreasureHelper::GetItem(10)->booster_number, 15);
    EXPECT_EQ(EndlessTreasureHelper::GetItem(23)->index, 4);
    // Odd spellings in the advertisement column, such as "TRUE " with a space, "yes" or "x", do
    // not make the table invalid. Only acceptance is checked here, not which value each one gives.
    EXPECT_FALSE(EndlessTreasureHelper::ParseConfig("d,1\np,1\nc,1\nh\n1,1,1,TRUE ,0.5\n2,1,1,yes,0\n3,1,1,"
                                                    "True,0\n4,1,1,false,0\n5,1,1,x,0\nend\nf1,f2\n")
                     .endless_treasure_configs.empty());
    // A copy is changed, so the shared configuration keeps its own fish list. Round 2 with two
    // fishes wraps back to "a".
    EndlessTreasureConfig endless = EndlessTreasureHelper::endless_treasure_config;
    endless.string_fishes = {"a", "b"};
    for (const auto& [round, fish] : {std::pair{0, "a"}, {1, "b"}, {2, "a"}}) {
        endless.RandomFish(round);
        EXPECT_EQ(endless.string_fish, fish);
    }

    MyChallengesHelper::ParseConfig("level,4\n\nten,100\ntwenty,200\nall,500\n");
    EXPECT_EQ(MyChallengesHelper::challenges_play_level, 4);
    EXPECT_EQ(MyChallengesHelper::reward_coins, (std::vector<int>{100, 200, 500}));
}

// A table that breaks its layout leaves the feature closed with exactly one error.
TEST_F(EventTablesTest, MisshapenTablesLeaveTheConfigEmptyWithOneError) {
    // Several cases start from a shipped table that parses and spoil one detail, so the rejection
    // can only come from that detail.
    const std::string lucky = Content("lucky_card/lucky_card/lucky_card_config.csv");
    const std::string daily = Content("config/config/daily_bonus_config.csv");
    // Each check parses a broken table and returns true when the feature's configuration was left
    // empty.
    struct Case {
        const char* what;
        std::function<bool()> empty;
    };
    const std::vector<Case> cases = {
        {"battle pass with an unpaired tier",
         [] {
             // The good text already holds two full pairs, so this fifth tier row has no video row
             // to go with it.
             return MyBattlePassHelper::ParseConfig(std::string(kBattlePass) + "9,1,1,1\n")
                 .battle_pass_configs.empty();
         }},
        {"battle pass without tiers",
         [] { return MyBattlePassHelper::ParseConfig("a,1\nb,1\n").battle_pass_configs.empty(); }},
        // A round under a day would renew at every refresh and never count a deal.
        {"battle pass rounds of 0 days",
         [] {
             std::string text = kBattlePass;
             text.replace(text.find("days,7"), 6, "days,0");
             return MyBattlePassHelper::ParseConfig(text).battle_pass_configs.empty();
         }},
        {"daily bonus of 13 days",
         [&] {
             // The search starts two characters before the end to step over the final newline,
             // then everything after the newline it finds is cut. That removes exactly the last of
             // the fourteen days.
             return !DailyBonusHelper::ParseConfig(daily.substr(0, daily.rfind('\n', daily.size() - 2) + 1))
                         .reward_configs_first;
         }},
        {"daily bonus day with four cells",
         [] {
             std::string text = "play,2\nh\n";
             for (int d = 0; d < 14; ++d) text += "day,1,2,30\n";
             return !DailyBonusHelper::ParseConfig(text).reward_configs_first;
         }},
        {"lucky cards not adding up to 25",
         [&] {
             std::string text = lucky;
             // The first cell of a card row is how many cards it stands for. Turning 8 into 9
             // raises the total from 25 to 26.
             text.replace(text.find("\n8,5,10"), 7, "\n9,5,10");
             return !LuckyCardHelper::ParseConfig(text).lucky_card_configs;
         }},
        {"lucky card with three super rewards",
         [&] {
             return !LuckyCardHelper::ParseConfig(lucky.substr(0, lucky.rfind("4,"))).lucky_card_configs;
         }},
        {"lucky card with ten super cards",
         [] {
             // The counts 15 + 10 do add up to 25 and there are four super rewards, so the number
             // of super cards is what gets this table rejected.
             return !LuckyCardHelper::ParseConfig(
                         "s,2026-1-1,l,2027-1-1\np,1\nh\n15,1,2,0,0\n10,0,0,0,1\nh\n"
                         "1,5,0,\n2,5,0,\n3,5,0,\n4,5,0,\n")
                         .lucky_card_configs;
         }},
        {"lucky card with an unreadable end",
         [&] {
             std::string text = lucky;
             text.replace(text.find("2030"), 4, "20x0");
             return !LuckyCardHelper::ParseConfig(text).lucky_card_configs;
         }},
        {"puzzle without its fish line",
         [] {
             return PuzzleHelper::ParseConfig("d,7\ni,7\np,6\nh\n3,1,0\n6,1,0\n9,1,1\nfishes\n")
                 .puzzle_configs.empty();
         }},
        {"puzzle with an interval of 0",
         [] {
             return PuzzleHelper::ParseConfig("d,7\ni,0\np,6\nh\n3,1,0\n6,1,0\n9,1,1\nfishes\n1\n")
                 .puzzle_configs.empty();
         }},
        {"save-the-fish without targets",
         [] {
             return SaveFishHelper::ParseConfig("a,1\nb,1\nc,1\nd,1\ne,7\nf,1\n\nt,x\n\n13\n")
                 .win_levels.empty();
         }},
        {"save-the-fish with an interval of 0",
         [] {
             return SaveFishHelper::ParseConfig("a,1\nb,1\nc,1\nd,1\ne,0\nf,1\n\nt,3\n\n13\n").fishes.empty();
         }},
        {"treasure box of two tiers",
         [] {
             TreasureBoxHelper::ParseConfig("d,7\nh\n5,30,60,0\n8,50,90,0\n");
             return TreasureBoxHelper::treasure_box_configs.empty();
         }},
        {"treasure box row of three cells",
         [] {
             // Two good rows surround the short one. A broken row empties the whole table; it is
             // not skipped.
             TreasureBoxHelper::ParseConfig("d,7\nh\n5,30,60,0\n8,50,90\n8,50,90,0\n");
             return TreasureBoxHelper::treasure_box_configs.empty();
         }},
        {"magic card without strength",
         [] {
             MagicHelper::ParseConfig("o,2\nm,3\nh\nspark,0\n");
             return MagicHelper::config.magic_item_configs.empty();
         }},
        {"magic holding no charge",
         [] {
             MagicHelper::ParseConfig("o,2\nm,0\nh\nspark,0,1\n");
             return MagicHelper::config.magic_item_configs.empty() && !MagicHelper::Available(99);
         }},
        {"magic without a card for no streak",
         [] {
             // The lowest threshold is 3, so a streak of 0, 1 or 2 would find no card.
             MagicHelper::ParseConfig("o,2\nm,3\nh\nwave,3,2\n");
             return MagicHelper::config.magic_item_configs.empty();
         }},
        {"wheel slot of four cells",
         [] {
             WheelHelper::ParseConfig("l,2\nh\nprize,50,10,0\n");
             return WheelHelper::normal_wheel_configs.empty();
         }},
        {"capsule style twice",
         [] { return !GashaponHelper::ParseConfig("p,1\nn,5\nr,8\nh\n1,70\n1,30\n").FishStyleWeight; }},
        {"capsule refresh below an hour",
         [] { return !GashaponHelper::ParseConfig("p,1\nn,5\nr,0\nh\n1,70\n").FishStyleWeight; }},
        {"endless items out of order",
         [] {
             // There are five items, so their number is not the problem: the index jumps from 1 to
             // 3, while claims rely on an unbroken count.
             return EndlessTreasureHelper::ParseConfig(
                        "d,7\np,1\nc,30\nh\n1,1,1,false,0\n3,1,1,false,0\n4,1,1,false,0\n"
                        "5,1,1,false,0\n6,1,1,false,0\nend\nf\n")
                 .string_fishes.empty();
         }},
        {"endless without fish",
         [] {
             return EndlessTreasureHelper::ParseConfig("d,7\np,1\nc,30\nh\nend\n,\n").string_fishes.empty();
         }},
        {"challenges of two lines",
         [] {
             MyChallengesHelper::ParseConfig("level,4\nten,100\n");
             return !MyChallengesHelper::reward_coins;
         }},
    };
    for (const Case& c : cases) {
        // The log is emptied before each case so that its error count covers this parse alone. The
        // check has to run before ErrorCount, and a second report of the same fault would fail the
        // test too.
        mx::log::ClearRecent();
        EXPECT_TRUE(c.empty()) << c.what;
        EXPECT_EQ(ErrorCount(), 1) << c.what;
    }
}

// Nothing is served, so each lookup returns nullopt. Loaders that try several folders must still
// report once, not once per folder.
TEST_F(EventTablesTest, MissingTablesCloseTheirFeatureWithOneError) {
    const std::vector<std::pair<const char*, std::function<void()>>> starts = {
        {"battle pass", MyBattlePassHelper::LoadTables},
        {"puzzle", PuzzleHelper::LoadTables},
        {"save-the-fish", SaveFishHelper::LoadTables},
        {"daily bonus", DailyBonusHelper::LoadTables},
        {"treasure box", TreasureBoxHelper::LoadTables},
        {"challenges", MyChallengesHelper::LoadTables},
        {"lucky card", LuckyCardHelper::LoadTables},
        {"magic", MagicHelper::LoadTables},
        {"wheel", WheelHelper::LoadTables},
        {"capsule", GashaponHelper::LoadTables},
        {"endless", EndlessTreasureHelper::LoadTables},
    };
    for (const auto& [what, start] : starts) {
        mx::log::ClearRecent();
        start();
        EXPECT_EQ(ErrorCount(), 1) << what;
    }
    // With 100 wins the level locks are out of the way, so these features can only be closed
    // because their tables are absent.
    SetWins(100);
    EXPECT_FALSE(MagicHelper::Available());
    EXPECT_FALSE(GashaponHelper::PlayGashaponAble());
    EXPECT_FALSE(DailyBonusHelper::Available());
}

}  // namespace

namespace {

// PlayWinNumber builds the missing aggregates from the kept results on first use. Later, loading
// the battle pass may raise the count to the play level, so a player who has done the round's
// tutorial is not locked out.
TEST_F(EventTablesTest, BattlePassStartUpKeepsAPlayerWhoTookPart) {
    Serve("Assets/Builds/config/battle_pass_config_3.csv", kBattlePass);  // play level 5
    GameData& data = GameData::Get();
    data.solitaire_results.resize(2);  // two kept results, no aggregates yet
    data.solitaire_results[1].three_hand_mode_setting = true;
    EXPECT_EQ(StatisticsHelper::PlayWinNumber(), 2);
    ASSERT_TRUE(data.polymeric_solitaire_results);
    EXPECT_EQ(data.polymeric_solitaire_results->size(), 3u);

    BattlePassData& round = data.battle_pass_data.emplace();
    round.battle_pass_start = true;
    // The name is saved beforehand because a started round without one would choose the older
    // variant, which is not served here.
    data.string_battle_pass_config = "battle_pass_config_3";
    MyBattlePassHelper::LoadTables();
    EXPECT_EQ(StatisticsHelper::PlayWinNumber(), 2);  // tutorial not played: nothing to keep
    round.round_tutorial = true;
    MyBattlePassHelper::LoadTables();
    // The served table's play level is 5, so the count goes from 2 to 5.
    EXPECT_EQ(StatisticsHelper::PlayWinNumber(), 5);
    SetWins(9);
    MyBattlePassHelper::LoadTables();
    EXPECT_EQ(StatisticsHelper::PlayWinNumber(), 9);  // never lowered
}

}  // namespace

namespace {

// A round's end is counted from midnight of the day it starts, not from the moment of the call.
// The clock stands at noon on 27 December, so 7 days lead to 3 January at 00:00.
TEST_F(EventTablesTest, TreasureBoxRoundsEndAtMidnightAndRenewOnlyOnceOver) {
    TreasureBoxHelper::ParseConfig(Content("config/config/treasure_box_config.csv"));  // 7 days
    GameData& data = GameData::Get();
    data.treasure_box_level_star = 4;
    TreasureBoxHelper::UpdateData();  // a brand-new save starts its first round at once
    ASSERT_TRUE(data.treasure_box_data);
    const mx::DateTime end = mx::DateTime::FromCivil(2027, 1, 3);  // 7 days after today began
    EXPECT_EQ(data.treasure_box_data->Ticks(), end.Ticks());
    EXPECT_EQ(data.treasure_box_level_star, 0);

    data.treasure_box_level_star = 2;
    // The end itself still belongs to the round, so this call leaves the stars alone. One second
    // later the round is renewed, the stars go back to 0 and 7 days from 3 January give 10
    // January.
    RoundExtension::RefereshRound(*data.treasure_box_data, TreasureBoxHelper::treasure_box_config_home, end);
    EXPECT_EQ(data.treasure_box_level_star, 2);  // the end is now: still running
    RoundExtension::RefereshRound(*data.treasure_box_data, TreasureBoxHelper::treasure_box_config_home,
                                  end.AddSeconds(1));
    EXPECT_EQ(data.treasure_box_level_star, 0);
    EXPECT_EQ(data.treasure_box_data->Ticks(), mx::DateTime::FromCivil(2027, 1, 10).Ticks());
}

}  // namespace

namespace {

// Saved names come from the player's record and become part of a lookup path, so names with
// folders or dots must be turned down before the table source is asked.
TEST_F(EventTablesTest, ASavedTableNameThatIsNoNameIsNotLookedUp) {
    std::vector<std::string> asked;
    // This replaces the fixture's source with one that records each request. It refers to a local
    // list, so nothing may load a table after the test body ends; TearDown removes the source as
    // its first step.
    TableAsset::SetSourceForTests([&](std::string_view name) -> std::optional<std::string> {
        asked.emplace_back(name);
        return std::nullopt;
    });
    GameData& data = GameData::Get();
    data.string_battle_pass_config = "../../../etc/passwd";
    data.string_puzzle_config = "/tmp/x";
    data.string_endless_config = "..";
    MyBattlePassHelper::LoadTables();
    PuzzleHelper::LoadTables();
    EndlessTreasureHelper::LoadTables();
    EXPECT_TRUE(asked.empty());
    // One error per feature, and no fallback to another variant, which would have shown up in the
    // recorded requests.
    EXPECT_EQ(ErrorCount(), 3);
    EXPECT_EQ(data.string_battle_pass_config, "../../../etc/passwd");  // kept as saved
}

}  // namespace
