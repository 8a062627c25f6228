#pragma once
// The card themes: the catalogue of backs, fronts (52 faces each) and win animations from
// their three tables, the defaults a player owns, the art of the back and front in play
// (loaded from their bundles, faces one per frame), the win flight along the chosen path,
// the theme screen's preview, and the treasure box's theme prize. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Math.hpp"
#include "engine/Routine.hpp"
#include "engine/Template.hpp"
#include "engine/Weak.hpp"
#include "engine/bundle/Sprite.hpp"
#include "framework/IActionable.hpp"

class NormalPoker;
class SolitaireBoard;
class BehaviourScript;

namespace mx {
class Node;
}

// One card back or card front.
struct ThemeConfig : IActionable {
    std::string identifier;
    std::string asset_path;     // back: the sprite; front: the folder of the 52 face templates
    std::string textures_path;  // front only
    std::string asset_bundle;
    int number_coins = 0;
};

// One win animation: the flight path and its thumbnail.
struct AnimationConfig : IActionable {
    std::string asset_bundle;
    std::string identifier;  // the path file's name
    std::string thumbnail;
    bool start_position = true;
    int number_coins = 0;
    std::vector<mx::Vec3> running_paths;  // world units (100 design px each), centred horizontally
};

enum class ThemeRewardType { poker_front = 0, poker_back = 1, poker_animation = 2 };

class ThemeHelper {
public:
    static constexpr std::string_view kDefaultFrontPath = "Assets/Builds/themes/poker_fronts/012/prefabs";
    static constexpr std::string_view kDefaultBackground = "assets/builds/themes/poker_backgrounds/001.png";
    static constexpr std::string_view kDefaultFrontBundle = "poker_fronts_012.assetbundle";
    static constexpr std::string_view kDefaultBackgroundBundle = "poker_backgrounds_001.assetbundle";
    static constexpr std::string_view kBackTable = "assets/builds/config/theme_poker_background_config.csv";
    static constexpr std::string_view kFrontTable = "assets/builds/config/theme_poker_front_config.csv";
    static constexpr std::string_view kPathTable = "assets/builds/config/poker_paths_config.csv";
    static constexpr std::string_view kPathFolder = "assets/builds/config/paths/";
    static constexpr std::string_view kThemeScene = "theme_scene";

    // Flight timing (game seconds).
    static constexpr float kLaunchGap = 0.025f;
    static constexpr float kToSampleSeconds = 0.2f;
    static constexpr float kShrinkSeconds = 0.05f;
    static constexpr float kFlightScale = 0.6f;
    static constexpr float kPassSeconds = 10.4f;
    static constexpr float kHoldSeconds = 1;
    static constexpr float kFadeGap = 0.05f;
    static constexpr float kFadeSeconds = 0.15f;
    static constexpr float kPixelsPerUnit = 100;

    static inline std::vector<ThemeConfig> poker_backgrounds;
    static inline std::vector<ThemeConfig> poker_fronts;
    static inline std::vector<AnimationConfig> poker_animations;

    // Table parsing (public for tests of the formats).
    static std::vector<ThemeConfig> ParseBackgrounds(std::string_view text);
    static std::vector<ThemeConfig> ParseFronts(std::string_view text);
    // Rows whose path file `path_text` gives nothing for are dropped (with a warning).
    static std::vector<AnimationConfig> ParseAnimations(
        std::string_view text, const std::function<std::optional<std::string>(std::string_view)>& path_text);
    static std::vector<mx::Vec3> ParsePath(std::string_view text);

    // Parses the three tables into the lists (the first step of StartInitialized).
    static void LoadTables();
    static mx::Routine StartInitialized();
    static mx::Routine Initialize();
    // The defaults a player owns (step 1 of Initialize, alone).
    static void ApplyDefaults();
    static void ViewThemeScene(std::function<void()> close_action);

    // The face template of card 1..52 of the front in play (null outside 1..52).
    static std::shared_ptr<const mx::Template> PokerFront(int poker_number);
    // "{asset_path}/poker_{suit}_{rank}.prefab", suit and rank counted from 1.
    static std::shared_ptr<const mx::Template> PokerFront(std::string_view asset_path, int poker_number);
    static std::string PokerFrontName(std::string_view asset_path, int poker_number);
    static std::shared_ptr<const mx::Sprite> PokerBackground();

    static const ThemeConfig* PlayPokerBackground();
    static const ThemeConfig* PlayPokerFrontConfig();
    static void UpdateThemePokerBackground();
    static void UpdateThemePokerFront();
    static mx::Routine UpdatePokerBackground();
    static mx::Routine UpdatePokerFront();
    static std::vector<AnimationConfig>& GetAnimationConfig() { return poker_animations; }

    // True exactly when some table back or front is not owned.
    static bool IsThemePoskerRewardAble();
    // The first unowned back or front (a kind that has one, chosen at random); null config
    // when every theme is owned.
    static std::pair<ThemeRewardType, const ThemeConfig*> NextThemeReward();
    static const ThemeConfig* RandomThemePokerFront();
    static const ThemeConfig* RandomThemePokerBackground();

    // The win animation over the foundation cards; ends when the flight has ended.
    static mx::Routine LevelCompletedAnimationRunning(SolitaireBoard* solitaire_board,
                                                      std::vector<mx::Weak<NormalPoker>> running_pokers);
    static mx::Routine LevelCompletedAnimationRunning(mx::Node* solitaire_board, AnimationConfig* animation_config,
                                                      std::vector<mx::Weak<NormalPoker>> running_pokers);
    // The theme screen's looping preview under the anchor.
    static mx::Routine ThemeAnimationRunning(mx::Node* anchor, const AnimationConfig* animation_config,
                                             std::vector<mx::Weak<mx::Node>> running_pokers);
    // The animation the next win plays (a freshly bought one first, once).
    static AnimationConfig* ChooseWinAnimation();
    // The path's curve samples in the node's local space: n = cards - 8 (the card count
    // itself for 8 or fewer), at t = i / n, i = 1..n.
    static std::vector<mx::Vec3> SamplePath(const std::vector<mx::Vec3>& local_points, int cards);
    static std::vector<mx::Vec3> CloneVector3(const std::vector<mx::Vec3>& running_paths, int start_index);
    // Shrinks the path (every coordinate) when it is wider than the screen less 72 px.
    static void FitWidth(std::vector<mx::Vec3>& path);

    static void DestoryPorkerBackgroundBundles();
    static void DestoryPokerFrontsBundles();
    static void DestoryPlayAnimationBundles();

    static void OpenAllPoker();
    static void RandomPokerBackground();
    static void RandomPokerFront();

    // A front map is complete (tests).
    static std::size_t FaceCount() { return faces_.size(); }
    static void ResetProcess();

private:
    static BehaviourScript* FrontHost();
    static BehaviourScript* BackHost();
    static void OnBundleArrived(std::string_view name);

    static inline std::shared_ptr<const mx::Sprite> poker_background_sprite_;
    static inline std::map<int, std::shared_ptr<const mx::Template>> faces_;
    static inline bool listening_ = false;
};
