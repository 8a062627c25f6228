/*
 * Builds the level-reward track in the shared list level_reward_configs and answers questions
 * about it. The aquarium overload clears the list, so it has to run before the decoration
 * overload, which only appends; the routine then adds the table's rows and sorts.
 * GetLevelRewardConfigs and NextLevelExperience stop at the first suitable entry above a level, so
 * they need that sort, while LevelCoins reads the whole list in whatever order it stands.
 */
#include "screens/LevelRewardHelper.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "app/GameData.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/TableReader.hpp"
#include "events/TableAsset.hpp"
#include "screens/MyExperienceHelper.hpp"

void LevelRewardHelper::StartInitialized(const AquariumConfig& aquarium_config) {
    level_reward_configs.clear();
    LevelRewardConfig entry;
    entry.play_level = aquarium_config.unlock_level;
    entry.aquarium_config = aquarium_config;
    level_reward_configs.push_back(entry);
}

void LevelRewardHelper::StartInitialized(const std::vector<DecorationConfig>& decoration_configs) {
    for (const DecorationConfig& decoration : decoration_configs) {
        LevelRewardConfig entry;
        entry.play_level = decoration.unlock_level;
        entry.decoration_config = decoration;
        level_reward_configs.push_back(entry);
    }
}

std::vector<LevelRewardConfig> LevelRewardHelper::ParseRows(std::string_view text) {
    std::vector<LevelRewardConfig> rows;
    const mx::TableReader reader(text, {mx::EmptyLines::Drop, mx::Trim::Cells, 1});
    for (std::size_t i = 0; i < reader.LineCount(); ++i) {
        const mx::TableRow row = reader.Row(i);
        if (row.CellCount() < 3) {
            mx::log::Warningf("[LevelReward] {}: \"{}\" has fewer than three cells; skipped", kRewardsTable,
                              row.Line());
            continue;
        }
        LevelRewardConfig entry;
        entry.play_level = row.Int(0);
        entry.booster_coins = row.Int(1);
        entry.box_id = std::string(row.Cell(2));
        if (entry.booster_coins < 0) {
            mx::log::Warningf("[LevelReward] {}: level {} pays {} coins; read as 0", kRewardsTable,
                              entry.play_level, entry.booster_coins);
            entry.booster_coins = 0;
        }
        // A negative cell was just set to 0, so it gets a draw too. Range leaves out its upper
        // bound, hence the + 1, which lets 99 come up. The drawn number is stored in the entry, so
        // later readers of the track agree on it.
        if (entry.booster_coins == 0) entry.booster_coins = mx::Random::Range(kDrawnCoinsMin, kDrawnCoinsMax + 1);
        rows.push_back(std::move(entry));
    }
    return rows;
}

void LevelRewardHelper::AppendRows(std::vector<LevelRewardConfig> rows) {
    for (LevelRewardConfig& row : rows) level_reward_configs.push_back(std::move(row));
    std::stable_sort(level_reward_configs.begin(), level_reward_configs.end(),
                     [](const LevelRewardConfig& a, const LevelRewardConfig& b) { return a.play_level < b.play_level; });
}

mx::Routine LevelRewardHelper::StartInitialized() {
    if (std::optional<std::string> text = TableAsset::Text(kRewardsTable)) {
        AppendRows(ParseRows(*text));
    } else {
        mx::log::Warningf("[LevelReward] {} is missing; the track holds only aquariums and decorations",
                          kRewardsTable);
        AppendRows({});  // still sorted by level
    }
    co_await mx::NextFrame();
}

// Example: entries at 2, 5 (chest), 7, 9 (chest) and 12, with play_level 8 and level_upgrade 1,
// give s = 7 and i = 3; the walk back takes 7 and 5, the walk on takes 9, and the stretch is 5, 7,
// 9.
std::vector<LevelRewardConfig> LevelRewardHelper::GetLevelRewardConfigs(int play_level, int level_upgrade) {
    const long long s = static_cast<long long>(play_level) - level_upgrade;
    const auto& track = level_reward_configs;
    std::size_t i = 0;
    while (i < track.size() && track[i].play_level <= s) ++i;
    std::vector<LevelRewardConfig> stretch;
    if (i == track.size()) return stretch;
    // The test comes before the decrement, so the unsigned j ends at 0 without wrapping into the
    // body; with i = 0 nothing is taken.
    for (std::size_t j = i; j-- > 0;) {
        stretch.insert(stretch.begin(), track[j]);
        if (track[j].IsSpecialReward()) break;
    }
    for (std::size_t j = i; j < track.size(); ++j) {
        stretch.push_back(track[j]);
        if (track[j].IsSpecialReward()) break;
    }
    return stretch;
}

int LevelRewardHelper::NextLevelExperience(int remain_level_exp) {
    const int shown = GameData::Get().player_level + 1;
    for (const LevelRewardConfig& entry : level_reward_configs) {
        if (entry.play_level <= shown) continue;
        if (!entry.decoration_config && !entry.aquarium_config && entry.booster_coins == 0) continue;
        // Entries hold shown levels, one above player_level, hence the - 1: an entry at 6 is
        // reached at player_level 5.
        return std::min(remain_level_exp, MyExperienceHelper::GetUpgradeExp(entry.play_level - 1));
    }
    return remain_level_exp;
}

long long LevelRewardHelper::LevelCoins(int from_shown_level, int to_shown_level) {
    long long coins = 0;
    // The lower bound is left out so that adjoining spans such as (3, 5] and (5, 8] count level 5
    // once.
    for (const LevelRewardConfig& entry : level_reward_configs)
        if (entry.play_level > from_shown_level && entry.play_level <= to_shown_level)
            coins += std::max(0, entry.booster_coins);
    return coins;
}
