#pragma once
// The one saved record of player state, cached once per process and changed in memory by
// every feature; it reaches storage only through FlushData (pause, exit, debug panel);
// SaveAtEndOfFrame makes that one save at the end of the frame that asked.
// Saved under "marivexing_game_data" as Base64 of its compact JSON, keys in the order of
// the fields below. Ticks are 100 ns since 0001-01-01 on the game clock. Absent nested
// records and lists are std::optional; the constructor sets nothing (LoadString gives a
// new player's defaults), so a key missing from an older record reads as 0 / false.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/BoosterConfig.hpp"
#include "aquarium/AquariumData.hpp"
#include "aquarium/FishData.hpp"
#include "board/core/SolitaireResult.hpp"
#include "events/rewards/EndlessTreasureData.hpp"
#include "events/rewards/GashaponData.hpp"
#include "events/rewards/LuckyCardData.hpp"
#include "events/rewards/MagicData.hpp"
#include "events/season/BattlePassData.hpp"
#include "events/season/DailyChallengesData.hpp"
#include "events/season/PuzzleData.hpp"
#include "events/season/SaveFishData.hpp"
#include "events/season/TreasureBoxData.hpp"
#include "framework/Serializer.hpp"
#include "screens/ShellStoreData.hpp"
#include "screens/SolitaireResultPolymeric.hpp"

class GameData {
public:
    static constexpr const char* kPreferenceKey = "marivexing_game_data";

    // The cached record, loaded from the preference store on the first call. The
    // reference stays valid for the whole run (LoadGameData replaces the contents).
    static GameData& Get();
    // The record of a saved JSON text; the empty text gives a new player's record.
    // Text that is not a JSON object is kept aside and gives a new record; damaged
    // fields read as 0 and the text is kept aside as well.
    static GameData LoadString(const std::string& content);
    // The record of a saved JSON text, strictly: none for empty text, text that is not a
    // JSON object, or any damaged field (each logged). Nothing is kept aside: the text is
    // not the player's (a pasted or shipped record), and a refused one changes nothing.
    static std::optional<GameData> TryLoadString(const std::string& content);
    // Makes server_data the cached record and saves it at once (debug panel).
    static void LoadGameData(GameData server_data);
    // Puts the record into the preference store and writes the store to storage;
    // false when the write failed (the store keeps the change for its next save).
    bool FlushData() const;
    // Asks for the cached record's FlushData at the end of this frame: any number of asks
    // in one frame make one save. Changes a player must not lose to a killed process
    // (currencies, pending rewards, statistics, switches) ask for it. With no app running
    // the record is saved at once.
    static void SaveAtEndOfFrame();
    // A save is asked for and has not run yet.
    static bool SavePending();
    // player_id, made on first use (a new GUID, saved with the next FlushData).
    std::string GetPlayerId();

    // Forgets the cached record, as a new process would (tests). No reference may be held.
    static void ResetForTests();

    std::int64_t play_install_ticks = 0;  // when this record was created (first start)
    std::optional<BattlePassData> battle_pass_data;
    std::optional<PuzzleData> puzzle_data;
    bool purchasing_remove_ads = false;
    bool time_mode_setting = false;
    bool score_mode_setting = false;
    bool fast_mode_setting = false;
    bool auto_hint_setting = false;
    bool three_hand_mode_setting = false;  // draw three (false: draw one)
    bool right_hand_mode_setting = false;
    int normal_play_count = 0;
    int three_play_count = 0;
    int play_number = 0;  // deals started, all modes
    std::vector<SolitaireResult> solitaire_results;
    std::optional<std::vector<SolitaireResultPolymeric>> polymeric_solitaire_results;
    std::vector<std::string> poker_backgrounds;
    std::string select_poker_background;
    std::vector<std::string> poker_fronts;
    std::string select_poker_front;
    std::string select_poker_front_last;
    std::vector<std::string> poker_animations;
    std::vector<std::string> poker_animations_unlock;
    int poker_animation_index = 0;
    int current_choose_animation_index = 0;
    std::optional<std::vector<std::string>> bedisplayed_animations;
    std::vector<BoosterConfig> booster_configs;
    int daily_round_number = 0;
    bool daily_reward_collect = false;
    std::int64_t daily_ticks = 0;
    int play_daily_row = 0;
    int statistics_play_daily = 0;
    int player_level = 0;
    int total_experience = 0;
    std::vector<DailyChallengesData> daily_challenges_datas;
    std::int64_t daily_challenge_date = 0;
    std::optional<TreasureBoxData> treasure_box_data;
    int treasure_box_reward_index = 0;
    int treasure_box_level_star = 0;
    int treasure_box_infinate_reward_daily_complete_number = 0;
    bool tutorial_level_completed_watch_video = false;
    bool level_easy = false;
    std::string player_id;  // read through GetPlayerId
    bool challenge_tutorial = false;
    std::optional<std::vector<AquariumData>> aquarium_datas;
    std::string play_string_aquarium;
    std::optional<std::vector<FishData>> unique_fishes;
    std::optional<GashaponData> gashapon_data;
    std::int64_t gashapon_start_ticks = 0;
    std::int64_t gashapon_last_ticks = 0;
    std::int64_t gashapon_end_ticks = 0;
    std::optional<ShellStoreData> shellstore_data;
    std::int64_t free_coins_ticks = 0;
    bool play_level_tutorial = false;
    bool join_next_aquarium_tutorial = false;
    int remian_wheel_number = 0;
    std::int64_t daily_wheel_ticks = 0;
    std::vector<std::string> string_fishes;
    int remain_level_exp = 0;
    bool firstFishFull = false;
    std::optional<LuckyCardData> lucky_card_data;
    bool is_old_daily_bonus = false;
    bool is_level_up = false;
    bool not_played_battle_pass = false;
    int remain_diamand = 0;
    std::vector<BoosterConfig> reset_boosters;
    std::vector<std::string> reset_fishes;
    std::optional<BoosterConfig> reset_lucky_card_reward_coins;
    std::optional<BoosterConfig> reset_lucky_card_reward_shells;
    std::vector<std::string> reset_lucky_card_reward_fishes;
    int settlement_coin = 0;
    int settlement_experience = 0;
    int settlement_battle_pass_reward_number = 0;
    int settlement_puzzle_reward_number = 0;
    int settlement_lucky_card_reward_coupin_number = 0;
    int settlement_save_fish_number = 0;
    std::optional<MagicData> magic_data;
    std::optional<EndlessTreasureData> endless_treasure_data;
    std::string string_puzzle_config;
    std::string string_endless_config;
    std::string string_battle_pass_config;
    std::int64_t endless_time = 0;
    std::optional<SaveFishData> save_fish_data;
    // The store transactions credited last, newest last, at most kKeptTransactions: a
    // purchase the store delivers again (its finish lost to a kill) is known and not paid
    // twice.
    std::vector<std::string> purchasing_transactions;
    static constexpr std::size_t kKeptTransactions = 64;
    // The coin multiplier a watched video chose on the win screen (0: none, the coins pay
    // x1), and the treasure-box star still owed for the won deal (1 while owed). Both
    // belong to the settlement above and are zeroed with what they go with.
    int settlement_multiple = 0;
    int settlement_treasure_box_star = 0;
    // The daily-challenge trophies paid, one mark each: the month prefix, ":" and the
    // trophy's number ("2024-1-:1" for January 2024's ten days), so none pays twice.
    std::vector<std::string> daily_challenge_trophies;
    // A full treasure box's drawn result (coins, card), kept from the draw until its OK.
    std::optional<TreasureBoxPendingReward> treasure_box_pending_reward;

    static constexpr auto Fields() {
        using G = GameData;
        return std::tuple{
            serializer::Field{"play_install_ticks", &G::play_install_ticks},
            serializer::Field{"battle_pass_data", &G::battle_pass_data},
            serializer::Field{"puzzle_data", &G::puzzle_data},
            serializer::Field{"purchasing_remove_ads", &G::purchasing_remove_ads},
            serializer::Field{"time_mode_setting", &G::time_mode_setting},
            serializer::Field{"score_mode_setting", &G::score_mode_setting},
            serializer::Field{"fast_mode_setting", &G::fast_mode_setting},
            serializer::Field{"auto_hint_setting", &G::auto_hint_setting},
            serializer::Field{"three_hand_mode_setting", &G::three_hand_mode_setting},
            serializer::Field{"right_hand_mode_setting", &G::right_hand_mode_setting},
            serializer::Field{"normal_play_count", &G::normal_play_count},
            serializer::Field{"three_play_count", &G::three_play_count},
            serializer::Field{"play_number", &G::play_number},
            serializer::Field{"solitaire_results", &G::solitaire_results},
            serializer::Field{"polymeric_solitaire_results", &G::polymeric_solitaire_results},
            serializer::Field{"poker_backgrounds", &G::poker_backgrounds},
            serializer::Field{"select_poker_background", &G::select_poker_background},
            serializer::Field{"poker_fronts", &G::poker_fronts},
            serializer::Field{"select_poker_front", &G::select_poker_front},
            serializer::Field{"select_poker_front_last", &G::select_poker_front_last},
            serializer::Field{"poker_animations", &G::poker_animations},
            serializer::Field{"poker_animations_unlock", &G::poker_animations_unlock},
            serializer::Field{"poker_animation_index", &G::poker_animation_index},
            serializer::Field{"current_choose_animation_index", &G::current_choose_animation_index},
            serializer::Field{"bedisplayed_animations", &G::bedisplayed_animations},
            serializer::Field{"booster_configs", &G::booster_configs},
            serializer::Field{"daily_round_number", &G::daily_round_number},
            serializer::Field{"daily_reward_collect", &G::daily_reward_collect},
            serializer::Field{"daily_ticks", &G::daily_ticks},
            serializer::Field{"play_daily_row", &G::play_daily_row},
            serializer::Field{"statistics_play_daily", &G::statistics_play_daily},
            serializer::Field{"player_level", &G::player_level},
            serializer::Field{"total_experience", &G::total_experience},
            serializer::Field{"daily_challenges_datas", &G::daily_challenges_datas},
            serializer::Field{"daily_challenge_date", &G::daily_challenge_date},
            serializer::Field{"treasure_box_data", &G::treasure_box_data},
            serializer::Field{"treasure_box_reward_index", &G::treasure_box_reward_index},
            serializer::Field{"treasure_box_level_star", &G::treasure_box_level_star},
            serializer::Field{"treasure_box_infinate_reward_daily_complete_number",
                              &G::treasure_box_infinate_reward_daily_complete_number},
            serializer::Field{"tutorial_level_completed_watch_video",
                              &G::tutorial_level_completed_watch_video},
            serializer::Field{"level_easy", &G::level_easy},
            serializer::Field{"player_id", &G::player_id},
            serializer::Field{"challenge_tutorial", &G::challenge_tutorial},
            serializer::Field{"aquarium_datas", &G::aquarium_datas},
            serializer::Field{"play_string_aquarium", &G::play_string_aquarium},
            serializer::Field{"unique_fishes", &G::unique_fishes},
            serializer::Field{"gashapon_data", &G::gashapon_data},
            serializer::Field{"gashapon_start_ticks", &G::gashapon_start_ticks},
            serializer::Field{"gashapon_last_ticks", &G::gashapon_last_ticks},
            serializer::Field{"gashapon_end_ticks", &G::gashapon_end_ticks},
            serializer::Field{"shellstore_data", &G::shellstore_data},
            serializer::Field{"free_coins_ticks", &G::free_coins_ticks},
            serializer::Field{"play_level_tutorial", &G::play_level_tutorial},
            serializer::Field{"join_next_aquarium_tutorial", &G::join_next_aquarium_tutorial},
            serializer::Field{"remian_wheel_number", &G::remian_wheel_number},
            serializer::Field{"daily_wheel_ticks", &G::daily_wheel_ticks},
            serializer::Field{"string_fishes", &G::string_fishes},
            serializer::Field{"remain_level_exp", &G::remain_level_exp},
            serializer::Field{"firstFishFull", &G::firstFishFull},
            serializer::Field{"lucky_card_data", &G::lucky_card_data},
            serializer::Field{"is_old_daily_bonus", &G::is_old_daily_bonus},
            serializer::Field{"is_level_up", &G::is_level_up},
            serializer::Field{"not_played_battle_pass", &G::not_played_battle_pass},
            serializer::Field{"remain_diamand", &G::remain_diamand},
            serializer::Field{"reset_boosters", &G::reset_boosters},
            serializer::Field{"reset_fishes", &G::reset_fishes},
            serializer::Field{"reset_lucky_card_reward_coins", &G::reset_lucky_card_reward_coins},
            serializer::Field{"reset_lucky_card_reward_shells", &G::reset_lucky_card_reward_shells},
            serializer::Field{"reset_lucky_card_reward_fishes", &G::reset_lucky_card_reward_fishes},
            serializer::Field{"settlement_coin", &G::settlement_coin},
            serializer::Field{"settlement_experience", &G::settlement_experience},
            serializer::Field{"settlement_battle_pass_reward_number",
                              &G::settlement_battle_pass_reward_number},
            serializer::Field{"settlement_puzzle_reward_number", &G::settlement_puzzle_reward_number},
            serializer::Field{"settlement_lucky_card_reward_coupin_number",
                              &G::settlement_lucky_card_reward_coupin_number},
            serializer::Field{"settlement_save_fish_number", &G::settlement_save_fish_number},
            serializer::Field{"magic_data", &G::magic_data},
            serializer::Field{"endless_treasure_data", &G::endless_treasure_data},
            serializer::Field{"string_puzzle_config", &G::string_puzzle_config},
            serializer::Field{"string_endless_config", &G::string_endless_config},
            serializer::Field{"string_battle_pass_config", &G::string_battle_pass_config},
            serializer::Field{"endless_time", &G::endless_time},
            serializer::Field{"save_fish_data", &G::save_fish_data},
            serializer::Field{"purchasing_transactions", &G::purchasing_transactions},
            serializer::Field{"settlement_multiple", &G::settlement_multiple},
            serializer::Field{"settlement_treasure_box_star", &G::settlement_treasure_box_star},
            serializer::Field{"daily_challenge_trophies", &G::daily_challenge_trophies},
            serializer::Field{"treasure_box_pending_reward", &G::treasure_box_pending_reward}};
    }
    bool operator==(const GameData&) const = default;
};
