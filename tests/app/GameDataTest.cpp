/*
 * Checks how the player's record is saved, read back and rescued when the stored value is damaged,
 * and then the round and fish tank records. Tests of stored values put one into the store, call
 * Restart so that the next GameData::Get reads it again, and compare the fields, the log or the
 * files in the unreadable folder. Get hands out one cached record by reference, so a test changes
 * it in place and FlushData writes it. LoadString reads JSON text directly, and Rows opens the
 * same database on a second connection.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "RecordFixture.hpp"
#include "app/GameData.hpp"
#include "engine/PreferenceStore.hpp"
#include "framework/Serializer.hpp"

namespace {

// The saved keys, in the order the saved form must keep.
const std::vector<std::string> kKeys = {
    "play_install_ticks",
    "battle_pass_data",
    "puzzle_data",
    "purchasing_remove_ads",
    "time_mode_setting",
    "score_mode_setting",
    "fast_mode_setting",
    "auto_hint_setting",
    "three_hand_mode_setting",
    "right_hand_mode_setting",
    "normal_play_count",
    "three_play_count",
    "play_number",
    "solitaire_results",
    "polymeric_solitaire_results",
    "poker_backgrounds",
    "select_poker_background",
    "poker_fronts",
    "select_poker_front",
    "select_poker_front_last",
    "poker_animations",
    "poker_animations_unlock",
    "poker_animation_index",
    "current_choose_animation_index",
    "bedisplayed_animations",
    "booster_configs",
    "daily_round_number",
    "daily_reward_collect",
    "daily_ticks",
    "play_daily_row",
    "statistics_play_daily",
    "player_level",
    "total_experience",
    "daily_challenges_datas",
    "daily_challenge_date",
    "treasure_box_data",
    "treasure_box_reward_index",
    "treasure_box_level_star",
    "treasure_box_infinate_reward_daily_complete_number",
    "tutorial_level_completed_watch_video",
    "level_easy",
    "player_id",
    "challenge_tutorial",
    "aquarium_datas",
    "play_string_aquarium",
    "unique_fishes",
    "gashapon_data",
    "gashapon_start_ticks",
    "gashapon_last_ticks",
    "gashapon_end_ticks",
    "shellstore_data",
    "free_coins_ticks",
    "play_level_tutorial",
    "join_next_aquarium_tutorial",
    "remian_wheel_number",
    "daily_wheel_ticks",
    "string_fishes",
    "remain_level_exp",
    "firstFishFull",
    "lucky_card_data",
    "is_old_daily_bonus",
    "is_level_up",
    "not_played_battle_pass",
    "remain_diamand",
    "reset_boosters",
    "reset_fishes",
    "reset_lucky_card_reward_coins",
    "reset_lucky_card_reward_shells",
    "reset_lucky_card_reward_fishes",
    "settlement_coin",
    "settlement_experience",
    "settlement_battle_pass_reward_number",
    "settlement_puzzle_reward_number",
    "settlement_lucky_card_reward_coupin_number",
    "settlement_save_fish_number",
    "magic_data",
    "endless_treasure_data",
    "string_puzzle_config",
    "string_endless_config",
    "string_battle_pass_config",
    "endless_time",
    "save_fish_data",
    "purchasing_transactions",
    "settlement_multiple",
    "settlement_treasure_box_star",
    "daily_challenge_trophies",
    "treasure_box_pending_reward",
};

// Gives every field of a record a distinct non-zero value, every optional a value and
// every list two elements, so a field that is dropped or mixed up shows in a comparison.
template <class V>
void Fill(V& v, int& seed);

// Walks the field descriptors that T::Fields() returns and fills the member each one points to.
// The comma fold runs from left to right, so a record gets the same numbers in every run.
template <class T>
void FillRecord(T& r, int& seed) {
    std::apply([&](const auto&... f) { (Fill(r.*f.member, seed), ...); }, T::Fields());
}

// The seed goes up on entry, so a start from 0 gives 1 as the first number. Containers use up a
// number too: from 0, a list of int takes 1 for itself and its two elements become 2 and 3.
template <class V>
void Fill(V& v, int& seed) {
    ++seed;
    if constexpr (serializer::detail::IsOptional<V>::value) {
        v.emplace();
        Fill(*v, seed);
    } else if constexpr (serializer::detail::IsVector<V>::value) {
        v.resize(2);
        for (auto& e : v) Fill(e, seed);
    } else if constexpr (serializer::Record<V>) {
        FillRecord(v, seed);
    } else if constexpr (std::is_same_v<V, std::string>) {
        v = "s" + std::to_string(seed);
    } else if constexpr (std::is_same_v<V, bool>) {
        v = true;
    } else if constexpr (std::is_same_v<V, std::int64_t>) {
        // Far beyond 32 bits and beyond 2^53, where a double stops holding each whole number, so a
        // value that passed through either type would lose its last digits.
        v = 630'000'000'000'000'000 + seed;
    } else if constexpr (std::is_same_v<V, float>) {
        v = static_cast<float>(seed) + 0.25f;
    } else if constexpr (std::is_same_v<V, SolitaireResult>) {
        // Four consecutive numbers keep the fields of one result apart: at seed 5 they are 5, 6, 7
        // and 8. The seed itself does not move here.
        v = SolitaireResult{seed, true, true, seed + 1, seed + 2, seed + 3};
    } else {
        v = seed;
    }
}

GameData FullRecord() {
    GameData data;
    int seed = 0;
    FillRecord(data, seed);
    return data;
}

std::vector<std::string> Keys(const serializer::Json& j) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.get_ref<const serializer::Json::object_t&>()) keys.push_back(k);
    return keys;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

class GameDataTest : public RecordFixture {
protected:
    // Expects one file in the folder: with more it would return whichever the iterator gives last,
    // and a missing folder throws. Tests therefore assert an UnreadableCount of 1 before they call
    // it.
    std::string OnlyKeptText() const {
        std::filesystem::path only;
        for (const auto& e : std::filesystem::directory_iterator(dir_ / "unreadable")) only = e.path();
        return ReadFile(only);
    }
};

TEST_F(GameDataTest, NewRecordHasTheDefaultsOfANewPlayer) {
    GameData& data = GameData::Get();
    EXPECT_EQ(data.play_install_ticks, MySystemHelper::Now().Ticks());
    EXPECT_EQ(data.play_install_ticks, kClockTicks);
    for (bool on : {data.time_mode_setting, data.score_mode_setting, data.fast_mode_setting,
                    data.auto_hint_setting, data.right_hand_mode_setting, data.level_easy,
                    data.is_old_daily_bonus, data.is_level_up, data.not_played_battle_pass})
        EXPECT_TRUE(on);
    EXPECT_FALSE(data.three_hand_mode_setting);
    EXPECT_FALSE(data.purchasing_remove_ads);
    EXPECT_EQ(data.play_daily_row, 1);
    EXPECT_EQ(data.player_level, 0);
    EXPECT_TRUE(data.solitaire_results.empty() && data.booster_configs.empty() &&
                data.daily_challenges_datas.empty());
    EXPECT_FALSE(data.battle_pass_data || data.puzzle_data || data.polymeric_solitaire_results ||
                 data.bedisplayed_animations || data.treasure_box_data || data.aquarium_datas ||
                 data.unique_fishes || data.gashapon_data || data.shellstore_data || data.lucky_card_data ||
                 data.reset_lucky_card_reward_coins || data.reset_lucky_card_reward_shells ||
                 data.magic_data || data.endless_treasure_data || data.save_fish_data);
    EXPECT_EQ(data.player_id, "");
    EXPECT_EQ(&GameData::Get(), &data);  // loaded once
    // A new record is not saved until asked.
    EXPECT_FALSE(store_->HasKey(GameData::kPreferenceKey));
    EXPECT_EQ(UnreadableCount(), 0);
}

TEST_F(GameDataTest, SavedFormIsBase64OfCompactJsonWithEveryFieldInOrder) {
    // FullRecord leaves no optional empty, so a field the writer forgets is missing from the key
    // list below, and a null points at one whose value was lost.
    GameData::Get() = FullRecord();
    ASSERT_TRUE(GameData::Get().FlushData());
    const std::string raw = store_->GetString(GameData::kPreferenceKey);
    const std::string json = StringExtension::FromBase64(raw);
    EXPECT_EQ(raw, StringExtension::TOBase64(json));
    serializer::Json j = serializer::Json::parse(json);
    EXPECT_EQ(json, j.dump());  // compact
    EXPECT_EQ(Keys(j), kKeys);
    for (const auto& [k, v] : j.items()) EXPECT_FALSE(v.is_null()) << k;

    // Nested records keep their own declared order too.
    EXPECT_EQ(Keys(j["battle_pass_data"]),
              (std::vector<std::string>{"battle_pass_start", "round_tutorial", "limit_ticks", "play_level",
                                        "round_number", "normal_index", "video_indexs", "normal_indexs",
                                        "reward_number", "next_reward_number", "item_datas",
                                        "current_show_fish_index", "collect_number"}));
    EXPECT_EQ(Keys(j["aquarium_datas"][0]["string_fishes"][0]),
              (std::vector<std::string>{"string_fish", "buy_number", "fish_number", "fish_number_aquarium"}));

    // A new record writes its absent records and lists as null.
    GameData::Get() = GameData::LoadString("");
    ASSERT_TRUE(GameData::Get().FlushData());
    serializer::Json fresh = serializer::Json::parse(StoredJson());
    EXPECT_EQ(Keys(fresh), kKeys);
    for (const char* absent :
         {"battle_pass_data", "polymeric_solitaire_results", "bedisplayed_animations", "aquarium_datas",
          "unique_fishes", "reset_lucky_card_reward_coins", "save_fish_data"})
        EXPECT_TRUE(fresh[absent].is_null()) << absent;
    // An empty list is written as [] and an absent one as null; they have to stay apart because an
    // optional list reads back as a different state for each.
    EXPECT_EQ(fresh["solitaire_results"], serializer::Json::array());
    EXPECT_EQ(fresh["select_poker_front"], "");
}

TEST_F(GameDataTest, FlushThenRestartReadsBackEqual) {
    for (GameData record : {FullRecord(), GameData::LoadString("")}) {
        GameData::Get() = record;
        ASSERT_TRUE(GameData::Get().FlushData());
        Restart();
        EXPECT_EQ(GameData::Get(), record);
    }
    EXPECT_EQ(UnreadableCount(), 0);
}

TEST_F(GameDataTest, AStrayInvalidByteInATextDoesNotStopTheSave) {
    // The byte 0xff cannot occur in UTF-8, which JSON text has to be. The save puts U+FFFD in its
    // place, whose UTF-8 bytes are EF BF BD, so a bad byte costs one character and not the record.
    GameData::Get().select_poker_front = "front_\xff";
    ASSERT_TRUE(GameData::Get().FlushData());
    Restart();
    EXPECT_EQ(GameData::Get().select_poker_front, "front_\xEF\xBF\xBD");  // replaced, record intact
    EXPECT_EQ(UnreadableCount(), 0);
}

TEST_F(GameDataTest, RecordFromBeforeTheConversionFlagsReadsThemFalse) {
    // Starts from a new player's record, where the first four of these keys hold true, and removes
    // them. Reading false afterwards shows that a missing key does not take the new player's
    // default.
    serializer::Json old = serializer::Json::parse(serializer::ToJsonText(GameData::LoadString("")));
    for (const char* later : {"is_old_daily_bonus", "is_level_up", "not_played_battle_pass", "level_easy",
                              "remain_diamand", "magic_data", "save_fish_data"})
        old.erase(later);
    StoreJson(old.dump());
    Restart();
    GameData& data = GameData::Get();
    EXPECT_FALSE(data.is_old_daily_bonus);
    EXPECT_FALSE(data.is_level_up);
    EXPECT_FALSE(data.not_played_battle_pass);
    EXPECT_FALSE(data.level_easy);
    EXPECT_FALSE(data.magic_data);
    EXPECT_TRUE(data.time_mode_setting);  // kept from the old record
    EXPECT_EQ(UnreadableCount(), 0);      // missing keys are not damage
}

TEST_F(GameDataTest, NullMissingAndEmptyNestedRecords) {
    struct Case {
        const char* json;
        void (*check)(const GameData&);
    };
    const Case cases[] = {
        {R"({"battle_pass_data":null})", [](const GameData& d) { EXPECT_FALSE(d.battle_pass_data); }},
        {R"({})", [](const GameData& d) { EXPECT_FALSE(d.battle_pass_data); }},
        {R"({"battle_pass_data":{}})",
         [](const GameData& d) {
             ASSERT_TRUE(d.battle_pass_data);
             EXPECT_FALSE(d.battle_pass_data->battle_pass_start);  // not started
             EXPECT_TRUE(d.battle_pass_data->item_datas.empty());
         }},
        {R"({"save_fish_data":{}})", [](const GameData& d) { EXPECT_EQ(d.save_fish_data->round_number, 0); }},
        {R"({"solitaire_results":null,"booster_configs":null})",
         [](const GameData& d) { EXPECT_TRUE(d.solitaire_results.empty() && d.booster_configs.empty()); }},
        {R"({"aquarium_datas":null})", [](const GameData& d) { EXPECT_FALSE(d.aquarium_datas); }},
        {R"({"aquarium_datas":[]})",
         [](const GameData& d) { EXPECT_TRUE(d.aquarium_datas && d.aquarium_datas->empty()); }},
        {R"({"aquarium_datas":[{"string_aquarium":"aquarium_001","string_fishes":null}]})",
         [](const GameData& d) {
             ASSERT_EQ(d.aquarium_datas->size(), 1u);
             EXPECT_TRUE((*d.aquarium_datas)[0].string_fishes.empty());
             EXPECT_FALSE((*d.aquarium_datas)[0].collect_completes);
         }},
        {R"({"player_id":null,"select_poker_front":null})",
         [](const GameData& d) { EXPECT_EQ(d.player_id + d.select_poker_front, ""); }},
        {R"({"reset_lucky_card_reward_coins":{"booster":"booster_coins","number":30}})",
         [](const GameData& d) { EXPECT_EQ(d.reset_lucky_card_reward_coins->number, 30); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        c.check(GameData::LoadString(c.json));
    }
    EXPECT_EQ(UnreadableCount(), 0);

    // "{}" is an old, empty record, not a new player's: everything reads 0.
    GameData zeros = GameData::LoadString("{}");
    // A new player has 1 here and level_easy true, so 0 and false show that an empty object does
    // not get those defaults, while an empty text does.
    EXPECT_EQ(zeros.play_daily_row, 0);
    EXPECT_FALSE(zeros.level_easy);
    EXPECT_EQ(zeros.play_install_ticks, 0);
}

TEST_F(GameDataTest, UnreadableStoredValuesAreKeptAsideAndANewRecordStarts) {
    // What is kept depends on how far reading got. A value that is not Base64, or whose bytes are
    // not UTF-8, is kept as stored; one that decodes to text is kept as that text, which a
    // maintainer can read.
    struct Case {
        const char* name;
        std::string raw;   // as the store holds it
        std::string kept;  // what the set-aside file must hold
    };
    auto b64 = [](const std::string& s) { return StringExtension::TOBase64(s); };
    const Case cases[] = {
        {"not Base64", "%%% not base64 ===", "%%% not base64 ==="},
        {"not UTF-8", b64("{\"player_level\":\"\xff\xfe\"}"), b64("{\"player_level\":\"\xff\xfe\"}")},
        {"not JSON", b64("{\"player_level\":3"), "{\"player_level\":3"},
        {"a list", b64("[1,2]"), "[1,2]"},
        {"null", b64("null"), "null"},
        {"a string", b64("\"text\""), "\"text\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreRaw(c.raw);
        // Copies and log lines left by the case before could satisfy the checks below, so both are
        // cleared ahead of the Restart that reads the new value.
        std::filesystem::remove_all(dir_ / "unreadable");
        mx::log::ClearRecent();
        Restart();
        GameData& data = GameData::Get();
        EXPECT_EQ(data.play_daily_row, 1);  // a new player's record
        EXPECT_TRUE(data.level_easy);
        EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "[GameData]"));
        ASSERT_EQ(UnreadableCount(), 1);
        EXPECT_EQ(OnlyKeptText(), c.kept);
        // The next save replaces the stored value; the kept copy stays.
        ASSERT_TRUE(data.FlushData());
        EXPECT_EQ(GameData::LoadString(StoredJson()), data);
        EXPECT_EQ(UnreadableCount(), 1);
    }
}

TEST_F(GameDataTest, DamagedFieldsReadAsZeroAndTheTextIsKeptAside) {
    // Each text has something the record cannot take: a string, 2^32, which does not fit a 32-bit
    // int, a fraction, an unknown key, or a list together with a bad nested number. The 2^32 case
    // would also give 0 by wrapping, so the kept file is what shows that it was noticed.
    const char* cases[] = {
        R"({"player_level":"ten","remian_wheel_number":4})",
        R"({"player_level":4294967296,"remian_wheel_number":4})",
        R"({"player_level":-1.5,"remian_wheel_number":4})",
        R"({"coins_from_elsewhere":1,"remian_wheel_number":4})",
        R"({"player_level":[7],"remian_wheel_number":4,"magic_data":{"number":"x"}})",
    };
    for (const char* json : cases) {
        SCOPED_TRACE(json);
        StoreJson(json);
        std::filesystem::remove_all(dir_ / "unreadable");
        Restart();
        GameData& data = GameData::Get();
        EXPECT_EQ(data.player_level, 0);
        EXPECT_EQ(data.remian_wheel_number, 4);  // the sound fields still count
        // One file for each text read, also for the last one, which has two damaged fields.
        ASSERT_EQ(UnreadableCount(), 1);
        EXPECT_EQ(OnlyKeptText(), json);
    }
}

TEST_F(GameDataTest, PlayerIdIsOneGuidAcrossRestarts) {
    std::string id = GameData::Get().GetPlayerId();
    EXPECT_TRUE(mx::Guid::IsWellFormed(id)) << id;
    // Eight digits, a dash, four digits and a dash come first, so index 14 is the version digit; 4
    // marks a random GUID.
    EXPECT_EQ(id[14], '4');
    EXPECT_EQ(GameData::Get().GetPlayerId(), id);
    ASSERT_TRUE(GameData::Get().FlushData());
    Restart();
    EXPECT_EQ(GameData::Get().GetPlayerId(), id);

    // An injected source gives a known id; a stored one is never replaced.
    mx::Guid::SetSource([](mx::Guid::Bytes& b) { b.fill(0xab); });
    EXPECT_EQ(mx::Guid::NewGuid(), "abababab-abab-4bab-abab-abababababab");
    EXPECT_EQ(GameData::Get().GetPlayerId(), id);
    GameData fresh = GameData::LoadString("");
    EXPECT_EQ(fresh.GetPlayerId(), "abababab-abab-4bab-abab-abababababab");
}

TEST_F(GameDataTest, LoadGameDataReplacesTheCachedRecordAndSavesIt) {
    GameData& held = GameData::Get();
    GameData other = FullRecord();
    GameData::LoadGameData(other);
    EXPECT_EQ(&GameData::Get(), &held);  // references taken earlier stay valid
    EXPECT_EQ(held, other);
    // No FlushData is called before this, so the record found after the restart was saved by
    // LoadGameData itself.
    Restart();
    EXPECT_EQ(GameData::Get(), other);
}

TEST_F(GameDataTest, SeededCorruptionOfASavedRecordNeverCrashes) {
    const std::string json = serializer::ToJsonText(FullRecord());
    const std::string b64 = StringExtension::TOBase64(json);
    // The fixed seed gives the same 300 texts in each run, since the standard fixes the output of
    // mt19937, so a failing round can be repeated.
    std::mt19937 rng(20261227);
    const std::string noise = "{}[],:\"\\0123456789.-+eE truefalsn\xff\x80";
    for (int round = 0; round < 300; ++round) {
        // Rounds 0, 3, 6 and so on damage the Base64 itself, 100 in all; the other 200 damage the
        // JSON and encode it afterwards, so that the damage gets past the decoder and reaches the
        // parser.
        const bool in_json = round % 3 != 0;
        std::string text = in_json ? json : b64;
        const int edits = 1 + static_cast<int>(rng() % 8);
        // Edits may erase the whole text, and a remainder by a size of 0 is undefined, hence the
        // check for empty.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            std::size_t at = rng() % text.size();
            switch (rng() % 3) {
                case 0:
                    text[at] = noise[rng() % noise.size()];
                    break;
                case 1:
                    text.erase(at, 1 + rng() % 12);
                    break;
                default:
                    text.insert(at, 1, noise[rng() % noise.size()]);
                    break;
            }
        }
        StoreRaw(in_json ? StringExtension::TOBase64(text) : text);
        Restart();
        GameData& data = GameData::Get();
        // Whatever was read, it saves and reads back the same.
        ASSERT_TRUE(data.FlushData());
        // Compares the outcome with its own saved form and not with the original, since an edit
        // may leave a valid record with other values. The damaged text is printed on failure.
        ASSERT_EQ(GameData::LoadString(StoredJson()), data) << text;
    }
}

TEST_F(GameDataTest, RoundRecordsStartTheirNextRound) {
    GameData& data = GameData::Get();
    data.treasure_box_reward_index = 2;
    data.treasure_box_level_star = 5;
    data.treasure_box_infinate_reward_daily_complete_number = 3;
    data.treasure_box_data.emplace();
    IRoundData& round = *data.treasure_box_data;
    round.Ticks(77);
    round.NextRound();
    EXPECT_EQ(data.treasure_box_data->_ticks, 77);
    // These counters are fields of GameData and not of the box, so NextRound has to reach the
    // cached record to clear them; the test therefore works on GameData::Get() and not on a local
    // record. They held 2, 5 and 3 before.
    EXPECT_EQ(data.treasure_box_reward_index + data.treasure_box_level_star +
                  data.treasure_box_infinate_reward_daily_complete_number,
              0);

    PuzzleData puzzle;
    puzzle.puzzle_start = true;
    puzzle.reward_numbers = {1, 2};
    puzzle.NextRound(900);
    EXPECT_EQ(puzzle.round_number, 0);  // a new record's first round is round 0
    EXPECT_TRUE(puzzle.puzzle_start);
    EXPECT_TRUE(puzzle.reward_numbers.empty());

    BattlePassData pass;
    pass.normal_index = 4;
    pass.normal_indexs = {1, 3};
    pass.collect_number = 12.5f;
    pass.round_tutorial = true;
    // The first argument ends up in limit_ticks and the second in play_level. The round number
    // becomes 1 here, while the first round of a puzzle, save fish or lucky card record is 0.
    pass.NextRound(1000, 17);
    EXPECT_EQ(pass.round_number, 1);
    EXPECT_EQ(pass.play_level, 17);
    EXPECT_EQ(pass.limit_ticks, 1000);
    EXPECT_TRUE(pass.normal_indexs.empty());
    EXPECT_EQ(pass.collect_number, 0);
    EXPECT_FALSE(pass.round_tutorial);

    SaveFishData save;
    save.delayed = save.completed = true;
    save.collect_count = 6;
    save.NextRound(10, 20);
    EXPECT_EQ(save.round_number, 0);
    EXPECT_EQ(save.real_end_ticks, 20);
    EXPECT_FALSE(save.delayed || save.completed || save.collect_count);

    LuckyCardData lucky;
    lucky.reward_coupon_number = 8;
    lucky.flipping_reward.resize(3);
    lucky.reward_index = 2;
    lucky.NextRound(30);
    EXPECT_EQ(lucky.round_number, 0);
    EXPECT_EQ(lucky.reward_coupon_number, 8);  // coupons stay in hand
    EXPECT_TRUE(lucky.flipping_reward.empty());
    EXPECT_EQ(lucky.reward_index, 0);
}

TEST(AquariumDataTest, CountsCopiesOwnedPlacedAndKept) {
    AquariumData tank("aquarium_001");
    // GetFishData adds a record for an id it does not have and returns a reference to it. Later
    // steps look the fish up again, because a list that grows may move its elements.
    FishData& fish = tank.GetFishData("37");
    fish.fish_number = 3;
    fish.fish_number_aquarium = 1;
    EXPECT_EQ(tank.GetFishes(), (std::vector<std::string>{"37", "37", "37"}));
    EXPECT_EQ(tank.GetFishesInAquarium(), (std::vector<std::string>{"37"}));
    EXPECT_EQ(tank.GetFishData("37").fish_number_collect(), 2);

    // Looking a never-seen fish up leaves a zero record behind.
    EXPECT_FALSE(tank.IsFishUnlock("12"));
    ASSERT_EQ(tank.string_fishes.size(), 2u);
    EXPECT_EQ(tank.string_fishes[1], (FishData{"12", 0, 0, 0}));

    // With one "37" in the tank the total stays 1; adding the -2 would have given -1.
    tank.GetFishData("12").fish_number_aquarium = -2;  // a broken count adds nothing
    EXPECT_EQ(tank.FishCountInAquarium(), 1);

    // history_limit follows the highest total and never goes down.
    tank.history_limit = 3;
    // Three of "37" and the first "12" make 4, which passes the limit of 3. After "37" drops to 0
    // the second "12" makes only 2, so the limit stays at 4.
    tank.AppendFish("12");
    EXPECT_EQ(tank.history_limit, 4);
    tank.GetFishData("37").fish_number = 0;
    tank.AppendFish("12");
    EXPECT_EQ(tank.history_limit, 4);

    EXPECT_FALSE(tank.IsCollectionComplete(1));
    tank.CollectionComplete(2);
    EXPECT_TRUE(tank.IsCollectionComplete(2));
    EXPECT_FALSE(tank.IsCollectionComplete(1));

    // At this point "37" has no copies and "12" has two, so only "12" is unlocked. The filter
    // refuses it, which gives 0; without a filter it counts, which gives 1.
    auto counted = [](std::string_view id) { return id != "12"; };
    EXPECT_EQ(tank.GetUnlockFishCountExcEpic(counted), 0);
    EXPECT_EQ(tank.GetUnlockFishCountExcEpic(nullptr), 1);
}

namespace {

// Rows as a maintainer's sqlite3 shell sees them beside the open store.
std::vector<std::string> Rows(const std::filesystem::path& dir, const std::string& sql) {
    // Returns the first column of each row as text. A DELETE or INSERT gives no rows, so the same
    // helper also plants values. A failure to open or prepare gives an empty list too and shows
    // only through the checks that follow.
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    if (sqlite3_open((dir / mx::PreferenceStore::kFileName).c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                rows.emplace_back(t ? t : "NULL");
            }
        }
        // The statement goes before the connection, since sqlite3_close refuses while one is open.
        // Both calls accept null, and a connection that failed to open still has to be closed.
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return rows;
}

}  // namespace

TEST_F(GameDataTest, ARecordOfAnotherSqliteTypeIsKeptAsideLikeBadText) {
    struct Case {
        const char* what;
        const char* value;  // SQL literal
        const char* type;
        std::string file;  // what the file copy holds
    };
    // The blob is given with its length, as its first byte is 0 and would end a plain string at
    // once. NULL has no bytes, so its file is empty.
    const Case cases[] = {
        {"an integer", "42", "integer", "42"},
        {"a blob", "x'00ff10'", "blob", std::string("\0\xff\x10", 3)},
        {"null", "NULL", "null", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir_ / "unreadable");
        // Empties the table, including copies kept from the case before, so the queries below find
        // this case's rows alone. The insert then uses SQL directly to give the value a type other
        // than text.
        Rows(dir_, "DELETE FROM prefs");
        Rows(dir_, std::string("INSERT INTO prefs VALUES('") + GameData::kPreferenceKey + "', " + c.value + ")");
        mx::log::ClearRecent();
        Restart();
        GameData& data = GameData::Get();
        EXPECT_EQ(data.play_daily_row, 1);  // a new player's record
        EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "[GameData]"));
        EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "kept in the store under"));
        ASSERT_EQ(UnreadableCount(), 1);
        EXPECT_EQ(OnlyKeptText(), c.file);
        ASSERT_TRUE(data.FlushData());
        const std::string key = GameData::kPreferenceKey;
        // The copy in the store keeps its SQLite type, where the file holds only bytes, and the
        // main key is text again after the save. Comparing with a one-element list also proves
        // that there is exactly one such row.
        EXPECT_EQ(Rows(dir_, "SELECT typeof(value) FROM prefs WHERE key LIKE '" + key + ".unreadable.%'"),
                  std::vector<std::string>{c.type});
        EXPECT_EQ(Rows(dir_, "SELECT typeof(value) FROM prefs WHERE key = '" + key + "'"),
                  std::vector<std::string>{"text"});
    }
}

TEST_F(GameDataTest, WithoutAnUnreadableFolderTheStoreStillKeepsTheRecord) {
    // A plain file with the folder's name stops the folder from being made. The temporary stream
    // closes at the end of the statement, so the text is written before Restart.
    std::ofstream(dir_ / "unreadable") << "a file where the folder goes";
    const std::string bad = StringExtension::TOBase64("{\"player_level\":3");
    StoreRaw(bad);
    mx::log::ClearRecent();
    Restart();
    GameData& data = GameData::Get();
    ASSERT_TRUE(data.FlushData());
    const std::string key = GameData::kPreferenceKey;
    // One line, after the keeping, says where it is and why there is no file.
    int lines = 0;
    for (const auto& line : mx::log::Recent()) {
        if (line.text.find("[Unreadable]") == std::string::npos) continue;
        ++lines;
        EXPECT_NE(line.text.find("kept in the store under " + key + ".unreadable."), std::string::npos) << line.text;
        EXPECT_NE(line.text.find("no file copy"), std::string::npos) << line.text;
    }
    EXPECT_EQ(lines, 1);
    // The save above put a readable record under the main key, so this second start keeps nothing
    // new and the query finds one copy. It holds the Base64 as stored, unlike a file copy, which
    // would have the decoded text.
    Restart();
    EXPECT_EQ(Rows(dir_, "SELECT value FROM prefs WHERE key LIKE '" + key + ".unreadable.%'"),
              std::vector<std::string>{bad});
    EXPECT_EQ(ReadFile(dir_ / "unreadable"), "a file where the folder goes");
}

TEST_F(GameDataTest, ImpossibleValuesReadAsTheLeastTheyCanBe) {
    StoreJson(R"({"player_level":-3,"total_experience":-1,"normal_play_count":-2,"settlement_coin":-50,)"
              R"("remain_diamand":-7,"booster_configs":[{"booster":"booster_coins","number":-100},)"
              R"({"booster":"booster_shell","number":12}],"daily_ticks":-5,"poker_animation_index":-1})");
    mx::log::ClearRecent();
    Restart();
    const GameData& data = GameData::Get();
    EXPECT_EQ(data.player_level, 0);  // the first level
    EXPECT_EQ(data.total_experience, 0);
    EXPECT_EQ(data.normal_play_count, 0);
    EXPECT_EQ(data.settlement_coin, 0);
    EXPECT_EQ(data.remain_diamand, 0);
    ASSERT_EQ(data.booster_configs.size(), 2u);
    EXPECT_EQ(data.booster_configs[0].number, 0);
    EXPECT_EQ(data.booster_configs[1].number, 12);
    // Other values stay as saved.
    EXPECT_EQ(data.daily_ticks, -5);
    EXPECT_EQ(data.poker_animation_index, -1);
    int warnings = 0;
    for (const auto& line : mx::log::Recent())
        if (line.level == mx::log::Level::Warning && line.text.find(", read as ") != std::string::npos) ++warnings;
    // One for each raised value: player_level, total_experience, normal_play_count,
    // settlement_coin, remain_diamand and the first booster's number. The daily_ticks of -5 and
    // the index of -1 add none.
    EXPECT_EQ(warnings, 6);
    EXPECT_EQ(UnreadableCount(), 0);  // nothing was unreadable
}
