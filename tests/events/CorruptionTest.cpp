/*
 * Feeds damaged copies of the tables to the parsers and checks that what comes out is either empty
 * or still keeps the rules listed here. Corrupt makes the damage from a seeded generator, a Table
 * entry says how to parse one file and judge the result, and the first test runs 150 seeds over
 * each entry. The second test damages the three aquarium tables together, loads them and calls the
 * queries. Failure messages name the seed, which repeats the same damage under the same compiler
 * and standard library.
 */
#include <functional>
#include <random>
#include <string>

#include "aquarium/FreeCoinsHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "aquarium/MyDecorationsHelper.hpp"
#include "events/FeatureFixture.hpp"
#include "events/rewards/EndlessTreasureHelper.hpp"
#include "events/rewards/GashaponHelper.hpp"
#include "events/rewards/LuckyCardHelper.hpp"
#include "events/rewards/MagicHelper.hpp"
#include "events/rewards/WheelHelper.hpp"
#include "events/season/DailyBonusHelper.hpp"
#include "events/season/MyBattlePassHelper.hpp"
#include "events/season/MyChallengesHelper.hpp"
#include "events/season/PuzzleHelper.hpp"
#include "events/season/SaveFishHelper.hpp"
#include "events/season/TreasureBoxHelper.hpp"

namespace {

// A few edits of the kinds a bad merge, an editor or a cut download makes.
std::string Corrupt(std::string text, std::mt19937& rng) {
    // Mostly separators, line ends and characters found in numbers, so that one byte is enough to
    // change how a line splits or how a field reads.
    static const std::string kBytes = ",#\n\r\t -.e0159x\"\xC3\xFF";
    // Gives 0 to n - 1. Zero is handled apart because n - 1 would wrap to the largest size_t. The
    // generator is held by reference, so each draw moves the caller's generator on.
    auto pick = [&](std::size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    // One to four edits, each applied to the result of the one before, so damage can overlap.
    const int edits = 1 + static_cast<int>(pick(4));
    for (int e = 0; e < edits; ++e) {
        switch (pick(6)) {
            case 0:
                // An earlier cut may have left the text empty, and then there is no byte to
                // replace, though pick(0) would still give index 0.
                if (!text.empty()) text[pick(text.size())] = kBytes[pick(kBytes.size())];
                break;
            case 1:
                // The + 1 lets the run of 1 to 6 equal bytes land at the very end. The compiler
                // chooses the order in which the three picks are drawn, which is one reason a seed
                // is not portable.
                text.insert(pick(text.size() + 1), 1 + pick(6), kBytes[pick(kBytes.size())]);
                break;
            case 2:
                // Leaves anything from an empty text to the whole of it, so parsers also meet a
                // last line that stops halfway.
                text.resize(pick(text.size() + 1));
                break;
            case 3: {  // drop a line
                const std::size_t at = text.find('\n', pick(text.size() + 1));
                const std::size_t start = text.rfind('\n', at == std::string::npos ? text.size() : at);
                if (at != std::string::npos)
                    text.erase(start == std::string::npos ? 0 : start,
                               at - (start == std::string::npos ? 0 : start));
                break;
            }
            case 4: {  // repeat a stretch
                const std::size_t from = pick(text.size() + 1);
                // Copies up to 199 characters, fewer near the end. A start equal to the size is
                // allowed and gives an empty stretch.
                text.insert(pick(text.size() + 1), text.substr(from, pick(200)));
                break;
            }
            default:
                // Turns "\n" into "\r\n". After the insert the newline sits at i + 1, so the
                // search resumes at i + 2; from i + 1 it would find the same newline for ever. For
                // "a\nb\n" the finds are at 1 and then 4.
                for (std::size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 2)) {
                    text.insert(i, "\r");
                }
        }
    }
    return text;
}

struct Table {
    const char* path;
    // Parses the text; false when what came out breaks a rule the features rely on.
    std::function<bool(const std::string&)> parse_is_sound;
    // When set, a parse that ends up empty must have logged exactly one error. When not set,
    // is_empty stays unassigned and must not be called, as an empty std::function throws.
    bool empty_means_one_error;
    // Looks at what the last parse_is_sound call left behind, so it has meaning only after that
    // call.
    std::function<bool()> is_empty;
};

using CorruptionTest = FeatureFixture;

TEST_F(CorruptionTest, DamagedTablesLogAndNeverCrash) {
    // Static, so that the lambdas can use them without a capture, and so that is_empty sees the
    // config that parse_is_sound stored.
    static BattlePassConfig battle;
    static PuzzleConfig puzzle;
    static SaveFishConfig save_fish;
    static DailyBonusConfig daily;
    static LuckyCardConfig lucky;
    static GashaponConfig gashapon;
    static EndlessTreasureConfig endless;
    // The size limits in the catalogue entries are loose bounds against runaway output: the repeat
    // edit adds at most 4 times 199 characters to a text.
    const std::vector<Table> tables = {
        {"config/config/aquarium_configs.csv",
         [](const std::string& t) { return MyAquariumHelper::ParseAquariumConfigs(t).size() < 100; },
         false,
         {}},
        {"config/config/aquarium_collect_configs.csv",
         [](const std::string& t) { return MyAquariumHelper::ParseCollectionConfigs(t).size() < 100; },
         false,
         {}},
        {"config/config/marivexes.csv",
         [](const std::string& t) { return MyAquariumHelper::ParseFishConfigs(t).size() < 1000; },
         false,
         {}},
        {"config/config/marivexes.xlsx.json",
         [](const std::string& t) {
             // No rule is checked on the result; the entry passes if the call returns without
             // crashing or throwing.
             MyAquariumHelper::ParseFishDescribes(t);
             return true;
         },
         false,
         {}},
        {"config/config/decorations_config.csv",
         [](const std::string& t) { return MyDecorationsHelper::ParseDecorationConfigs(t).size() < 100; },
         false,
         {}},
        {"config/config/solitaire_decorations.xlsx.json",
         [](const std::string& t) {
             MyDecorationsHelper::ParseDescribes(t);
             return true;
         },
         false,
         {}},
        {"config/config/free_coins_config.csv",
         [](const std::string& t) {
             FreeCoinsHelper::ParseConfig(t);
             return true;
         },
         false,
         {}},
        {"config/config/battle_pass_config_3.csv",
         [](const std::string& t) {
             battle = MyBattlePassHelper::ParseConfig(t);
             // Both lists are filled or both are empty; one without the other would be a half-read
             // config.
             return battle.battle_pass_configs.empty() == battle.big_rewards_configs.empty();
         },
         true, [] { return battle.battle_pass_configs.empty(); }},
        {"local/local/puzzle_config_3.csv",
         [](const std::string& t) {
             puzzle = PuzzleHelper::ParseConfig(t);
             // Once there are any puzzles there must be exactly 3, with at least one fish and an
             // interval of a day or more.
             return puzzle.puzzle_configs.empty() ||
                    (puzzle.puzzle_configs.size() == 3 && !puzzle.string_fishes.empty() &&
                     puzzle.interval_days >= 1);
         },
         true, [] { return puzzle.puzzle_configs.empty(); }},
        {"save_fish/save_fish/save_fish_config.csv",
         [](const std::string& t) {
             save_fish = SaveFishHelper::ParseConfig(t);
             return save_fish.win_levels.empty() == save_fish.fishes.empty() &&
                    (save_fish.fishes.empty() || save_fish.interval_time >= 1);
         },
         true, [] { return save_fish.fishes.empty(); }},
        {"config/config/daily_bonus_config.csv",
         [](const std::string& t) {
             daily = DailyBonusHelper::ParseConfig(t);
             // The later weeks' list is dereferenced as soon as the first week's is set, so a
             // parse has to set both or neither, with 7 days in each.
             return !daily.reward_configs_first ||
                    (daily.reward_configs_first->size() == 7 && daily.reward_configs->size() == 7);
         },
         true, [] { return !daily.reward_configs_first; }},
        {"config/config/treasure_box_config.csv",
         [](const std::string& t) {
             // This parser fills the helper's static list instead of returning a config, so the
             // check and is_empty both read it there.
             TreasureBoxHelper::ParseConfig(t);
             const auto n = TreasureBoxHelper::treasure_box_configs.size();
             return n == 0 || (n >= 3 && n <= 4);
         },
         true, [] { return TreasureBoxHelper::treasure_box_configs.empty(); }},
        {"lucky_card/lucky_card/lucky_card_config.csv",
         [](const std::string& t) {
             lucky = LuckyCardHelper::ParseConfig(t);
             // An unset config counts as sound here and is left to the error count; it must also
             // be ruled out before the dereference below.
             if (!lucky.lucky_card_configs) return true;
             int cards = 0;
             for (const auto& card : *lucky.lucky_card_configs) cards += card.card_type_number;
             return cards == 25 && lucky.lucky_card_super_configs->size() == 4;
         },
         true, [] { return !lucky.lucky_card_configs; }},
        {"config/config/magic_level_config.csv",
         [](const std::string& t) {
             MagicHelper::ParseConfig(t);
             const auto& cards = MagicHelper::config.magic_item_configs;
             // The first entry must be for level 0, whatever rows the damage removed.
             return cards.empty() || cards.front().level == 0;
         },
         true, [] { return MagicHelper::config.magic_item_configs.empty(); }},
        {"config/config/wheel_config.csv",
         [](const std::string& t) {
             WheelHelper::ParseConfig(t);
             for (const auto& slot : WheelHelper::normal_wheel_configs) {
                 if (slot.boosters.size() != 2) return false;
             }
             return true;
         },
         true, [] { return WheelHelper::normal_wheel_configs.empty(); }},
        {"config/config/gashapon.csv",
         [](const std::string& t) {
             gashapon = GashaponHelper::ParseConfig(t);
             return !gashapon.FishStyleWeight || gashapon.refresh_time >= 1;
         },
         true, [] { return !gashapon.FishStyleWeight; }},
        {"config/config/endless_treasure_config.csv",
         [](const std::string& t) {
             endless = EndlessTreasureHelper::ParseConfig(t);
             // Without fish there must be no rows either; with fish the rows come in groups of 5,
             // so 10 pass and 12 fail.
             return endless.string_fishes.empty() ? endless.endless_treasure_configs.empty()
                                                  : endless.endless_treasure_configs.size() % 5 == 0;
         },
         true, [] { return endless.string_fishes.empty(); }},
        {"config/config/challenges_config.csv",
         [](const std::string& t) {
             MyChallengesHelper::ParseConfig(t);
             return !MyChallengesHelper::reward_coins || MyChallengesHelper::reward_coins->size() == 3;
         },
         true, [] { return !MyChallengesHelper::reward_coins; }},
    };
    for (const Table& table : tables) {
        const std::string original = Content(table.path);
        for (unsigned seed = 1; seed <= 150; ++seed) {
            std::mt19937 rng(seed);
            // Corrupt takes its text by value, so each seed starts from the undamaged table and
            // damage does not pile up.
            const std::string damaged = Corrupt(original, rng);
            // Cleared before each parse, so that errors from the previous seed do not enter the
            // count below.
            mx::log::ClearRecent();
            EXPECT_TRUE(table.parse_is_sound(damaged)) << table.path << " seed " << seed;
            // The flag is tested first and shields entries whose is_empty is unassigned. An empty
            // result is allowed, but neither in silence nor with a string of errors.
            if (table.empty_means_one_error && table.is_empty()) {
                EXPECT_EQ(ErrorCount(), 1) << table.path << " seed " << seed;
            }
        }
    }
}

TEST_F(CorruptionTest, DamagedCatalogueStillAnswersQueries) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        // One generator serves all three files, so each gets different damage, and the seed alone
        // fixes the whole set.
        std::mt19937 rng(seed);
        for (const char* name : {"aquarium_configs.csv", "aquarium_collect_configs.csv", "marivexes.csv"}) {
            Serve(name, Corrupt(Content(std::string("config/config/") + name), rng));
        }
        MyAquariumHelper::LoadTables();
        // The aquarium a load falls back to is found, whatever the damage.
        if (!MyAquariumHelper::aquarium_configs.empty()) {
            const std::string first = MyAquariumHelper::aquarium_configs.front().string_aquarium;
            EXPECT_NE(MyAquariumHelper::GetAquariumConfig(first), nullptr) << "seed " << seed;
        }
        // The results of these calls are not looked at; they run to show that the queries survive
        // whatever rows were kept.
        MyAquariumHelper::CollectionRewardAble();
        MyAquariumHelper::GetUniqueFishes();
        for (const FishConfig& fish : MyAquariumHelper::GetFishConfigInAquarium()) {
            MyAquariumHelper::PutFish(fish.string_fish);
            MyAquariumHelper::CollectFish(fish.string_fish);
        }
        // The fixture's own set-up and tear-down run once per test, not per seed, so fish put or
        // collected in this round are cleared here before the next.
        GameData::ResetForTests();
        MyAquariumHelper::ResetForTests();
    }
}

}  // namespace
