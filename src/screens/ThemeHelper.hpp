#pragma once
// Card themes as far as the board needs them: the face template of a card and the card
// back's sprite. Until the theme feature exists, front "012" and back "001" are the ones
// in play. Answers are shared handles, null when the asset is not loaded. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Routine.hpp"
#include "engine/Template.hpp"
#include "engine/bundle/Sprite.hpp"

class ThemeHelper {
public:
    static constexpr std::string_view kDefaultFrontPath = "Assets/Builds/themes/poker_fronts/012/prefabs";
    static constexpr std::string_view kDefaultBackground = "assets/builds/themes/poker_backgrounds/001.png";
    static constexpr std::string_view kDefaultFrontBundle = "poker_fronts_012.assetbundle";
    static constexpr std::string_view kDefaultBackgroundBundle = "poker_backgrounds_001.assetbundle";

    // The face template of card 1..52 of the front in play (null outside 1..52).
    static std::shared_ptr<const mx::Template> PokerFront(int poker_number);
    // "{asset_path}/poker_{suit + 1}_{rank + 1}.prefab".
    static std::shared_ptr<const mx::Template> PokerFront(std::string_view asset_path, int poker_number);
    static std::string PokerFrontName(std::string_view asset_path, int poker_number);
    // The card back in play.
    static std::shared_ptr<const mx::Sprite> PokerBackground();

    // The theme tables and the themes in play. Until the theme feature, the first ends at
    // once and the second loads the bundles of front 012 and back 001.
    static mx::Routine StartInitialized();
    static mx::Routine Initialize();
    // The theme screen, with the action its close runs; a placeholder line until it exists.
    static void ViewThemeScene(std::function<void()> close_action);
};
