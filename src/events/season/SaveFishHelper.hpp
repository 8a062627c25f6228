#pragma once
// The save-the-fish event: its table (in the "save_fish" bundle), the rounds of its grid
// (the hub rule, a pure function of the record, the wins and now), the hub button with its
// countdown and its ends, whether a deal started now counts, the count of the deal just
// won that the hub shows before it is credited, the "+N" fly-in and the completion step of
// a won deal, the button tutorial, and the record work of the screen: the completion that
// frees the fish and the paid extension. Every change to the record is made in one frame
// and saved at its end. Static; main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/DateTime.hpp"
#include "engine/Math.hpp"
#include "engine/Routine.hpp"
#include "events/season/SaveFishConfig.hpp"
#include "events/season/SaveFishData.hpp"

class HomeScene;
class SaveFishScene;

// What the hub rule decides for one refresh.
struct SaveFishHub {
    bool shown = false;
    bool replaced = false;  // the record was missing, unstarted or damaged: made anew
    bool started = false;   // a round started in this refresh
    SaveFishData data;      // the record after the refresh
};

class SaveFishHelper {
public:
    static inline SaveFishConfig save_fish_config;
    // The count of the deal just won, not yet credited; never saved.
    static inline int completed_number = 0;

    static constexpr std::string_view kButtonPath =
        "main_canvas/root/home_pannel/default_layouts/title_layouts/right_layouts/btn_save_fish";
    static constexpr std::string_view kBundle = "save_fish.assetbundle";
    static constexpr std::string_view kScene = "save_fish_scene.prefab";
    static constexpr std::string_view kFlyTemplate = "level_reward_save_fish.prefab";
    static constexpr float kTutorialArrowAngle = -30;
    static constexpr mx::Vec3 kTutorialArrowPosition{-150, -220, 0};

    static void LoadTables();
    // The start-up step: the tables above, then one frame.
    static mx::Routine StartInitialized();
    // An empty config and one error when the text is not a save-the-fish table.
    static SaveFishConfig ParseConfig(std::string_view text);

    // Wins reach open_level, a round is started, its real end is not passed and its fish
    // is not freed yet.
    static bool Available();
    static bool Available(int wins, mx::DateTime now, const SaveFishData* data);
    static void AddCompletedNumber(int number) { completed_number = number; }

    // The round's target and fish (entry round modulo the lists); 0 and none without a table.
    static int Target(const SaveFishData& data);
    static std::optional<std::string> Fish(const SaveFishData& data);

    // The hub rule: the record (none when missing) refreshed for now, and whether the
    // button shows.
    static SaveFishHub Refresh(const SaveFishConfig& config, int wins, mx::DateTime now,
                               const std::optional<SaveFishData>& data, int pending);

    // A won deal counted in the record only: c += n, p = 0, saved.
    static void CreditCount(int n);
    // The same, then the fly-in into the button and, at the target, the completion step.
    static void LevelCompleted(int reward_number);
    static void UpdateSaveFish(HomeScene* home_scene);
    static void UpdateSaveFish(HomeScene* home_scene, mx::DateTime now, int wins);
    static bool OpenSaveFish();
    static void OpenSaveFishScene(HomeScene* home_scene);

    // --- the record work of the screen ---
    // c >= T and not freed: completed, c = T and the fish given, in one frame. True when it
    // freed the fish now.
    static bool Complete();
    enum class Pay { Paid, Store, Refused };
    // The extension: only for a round whose time is up, not completed, not extended.
    static Pay PayDelay();
    static Pay PayDelay(mx::DateTime now);

    // The open screen, if any (set and cleared by the screen).
    static inline SaveFishScene* open_scene = nullptr;
    static void ResetForTests();
};
