#pragma once
// Experience and the player level. The bands ("play_levels.csv") say how much experience
// each shown level (player_level + 1) needs. A grant is credited to the record, with the
// coins of every level it reaches, in the frame it is taken from its source, and saved;
// only then does the hub show it: icons fly into the level badge, the bar fills and the
// number counts up, and a level-up opens the level-up screen when a special reward lies
// ahead. While that runs the hub's popup queue is held and the hub takes no touches; the
// routine's guard releases both however it ends. Static; main thread only.

#include <functional>
#include <string_view>
#include <vector>

#include "engine/Math.hpp"
#include "engine/Routine.hpp"

class BaseScene;

// One experience band: every shown level in start_level..limit_level needs
// experience_number experience to be completed.
class LevelExperienceConfig {
public:
    int start_level = 0;
    int limit_level = 0;  // 2147483647: no upper limit
    int experience_number = 0;
};

class MyExperienceHelper {
public:
    static constexpr std::string_view kBandsTable = "play_levels.csv";
    static constexpr std::string_view kIconTemplate = "level_experience_ui.prefab";
    static constexpr std::string_view kLevelUpgradeScene = "level_upgrade_scene.prefab";
    static constexpr std::string_view kHubWidget =
        "main_canvas/root/home_pannel/default_layouts/title_layouts/level_progress";
    static constexpr std::string_view kLuckyCardWidget =
        "main_canvas/root/default_layouts/normal_fish_pannel/level_progress";
    static constexpr int kDefaultExperience = 10;  // the band of a missing table
    static constexpr int kDealExperienceStep = 20;  // experience of one won deal
    static constexpr float kFillSeconds = 1.7f;

    static inline std::vector<LevelExperienceConfig> level_experience_configs;

    // What one grant changed in the record.
    struct Gain {
        int experience = 0;  // credited; 0: nothing happened
        int first_level = 0;
        int first_total = 0;
        int level = 0;
        int total = 0;
        long long level_coins = 0;  // of every level reached, credited with the grant
    };

    // The start-up step: the bands, then one frame.
    static mx::Routine StartInitialized();
    // The bands of a table text. Short lines are skipped and a requirement below 1 counts
    // as 1, each with a log line; no band at all gives the default band.
    static std::vector<LevelExperienceConfig> ParseBands(std::string_view text);

    // Experience the level player_level (from 0) needs: the first band holding its shown
    // level, else the first band.
    static int LevelExperience(int player_level);
    // total_experience of the current level's requirement.
    static float LevelProgress();
    // Experience still needed until player_level reaches play_level (both from 0).
    static int GetUpgradeExp(int play_level);
    // Won deals (20 experience each) still needed for that level; at least 1.
    static int PlayNumberToUpgradeLevel(int play_level);
    // Where level and total stand after adding experience (levels capped at the int range).
    static void Advance(int& level, int& total, long long experience);

    // Credits experience now: level, experience and the coins of every level reached
    // (counters not told), saved at the end of the frame.
    static Gain Credit(int experience);

    // A hub queue entry that credits `experience` when it runs and shows it.
    static void AppendExperienceWithEffect(int experience);
    // The same for the won deal's settlement: the entry takes settlement_experience from
    // the record when it runs (nothing when it is 0 by then).
    static void AppendSettlementExperience();
    // Queues the next step of remain_level_exp while some is left.
    static void StartRemianLevelExperience();
    // Credits and shows at once on another screen (the lucky card's level widget).
    static void InsertExperienceWithEffect(BaseScene* scene, int experience, mx::Vec3 start_position);

    // The level badge: the level-up screen's viewing form, or the coming-soon message.
    static void LevelUpgradeByManual();
    // After a level-up: the level-up screen when a special reward lies ahead, else the
    // queue goes on. flag: the lucky card's level-up (a decoration unlocks at once).
    static void LevelUpgradeByAutomatic(bool flag);

private:
    // A queue entry: take() gives the grant and clears its source.
    static void AppendGrant(std::function<int()> take, mx::Vec3 start_position, std::string name);
    static mx::Routine ExperienceRunning(BaseScene* scene, Gain gain, mx::Vec3 start_position, bool lucky_card);
    static void LevelUpgradeByAutomatic(bool flag, const Gain& gain, BaseScene* scene);
};
