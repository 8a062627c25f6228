#pragma once
// The level-reward track: what each shown level (player_level + 1) pays. The aquarium
// initialiser starts it with the first aquarium, the decoration initialiser appends the
// decorations, and the level-rewards table adds coin and chest rows; then it is sorted by
// level (stable: the aquarium, the decorations, then the rows, for one level). Chests,
// decorations and aquariums are special; the track is walked in stretches that end at a
// special entry. Built once per start-up; static; main thread only.

#include <string_view>
#include <vector>

#include "aquarium/AquariumConfig.hpp"
#include "aquarium/DecorationConfig.hpp"
#include "engine/Routine.hpp"
#include "screens/LevelRewardConfig.hpp"

class LevelRewardHelper {
public:
    static constexpr std::string_view kRewardsTable = "level_rewards.csv";
    // A coin cell of 0 pays a random amount in kDrawnCoinsMin..kDrawnCoinsMax, drawn once.
    static constexpr int kDrawnCoinsMin = 80;
    static constexpr int kDrawnCoinsMax = 99;

    static inline std::vector<LevelRewardConfig> level_reward_configs;

    // A new track holding the aquarium's entry at its unlock level.
    static void StartInitialized(const AquariumConfig& aquarium_config);
    // One entry per decoration at its unlock level, in list order.
    static void StartInitialized(const std::vector<DecorationConfig>& decoration_configs);
    // The start-up step: the table's rows when there is a table, the sort, then one frame.
    static mx::Routine StartInitialized();

    // The rows of a level-rewards text (header skipped). Short lines are skipped and a
    // negative coin cell reads 0, each with a log line.
    static std::vector<LevelRewardConfig> ParseRows(std::string_view text);
    // Appends the rows and sorts the track.
    static void AppendRows(std::vector<LevelRewardConfig> rows);

    // The stretch of the track around shown level play_level - level_upgrade: from the
    // last special entry at or below it (or the track's start) to the first special entry
    // above it (or the track's end); empty when no entry lies above it.
    static std::vector<LevelRewardConfig> GetLevelRewardConfigs(int play_level, int level_upgrade);
    // The next step of a pending experience grant: the rest, but no more than the
    // experience up to the next level that pays something.
    static int NextLevelExperience(int remain_level_exp);
    // Coins of every entry whose level lies in (from_shown_level, to_shown_level].
    static long long LevelCoins(int from_shown_level, int to_shown_level);
};
