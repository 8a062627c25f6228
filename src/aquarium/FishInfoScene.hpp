#pragma once
// One fish of the current aquarium, opened from its card in the collection book: name,
// description, rarity marker and animated picture, how full the tank is, and two buttons
// that move one copy between the tank and the collection with a short flight between
// the two icons (taking it out of the tank, or dropping it into the live aquarium). The
// screen takes no touches from a tap until the landing has played, so moves never
// overlap; the counts and buttons are read again after each move. The back key does
// nothing here.

#include <functional>
#include <string>
#include <string_view>

#include "aquarium/FishConfig.hpp"
#include "engine/Routine.hpp"
#include "framework/BaseScene.hpp"

class UIProgress;
namespace mx {
class Button;
class Label;
class Node;
}  // namespace mx

class FishInfoScene : public BaseScene {
public:
    static constexpr std::string_view kFlyingIcon = "fish_info_icon";
    static constexpr std::string_view kSplash = "fish_jump";
    static constexpr std::int16_t kSplashOrder = 3410;

    mx::Node* root = nullptr;
    mx::Button* scene_close_button = nullptr;
    UIProgress* progress_bg = nullptr;
    mx::Label* progress_label = nullptr;
    mx::Button* button_collect = nullptr;
    mx::Node* button_collect_disable = nullptr;
    mx::Button* button_put = nullptr;
    mx::Node* button_put_disable = nullptr;
    mx::Label* fish_count_collect = nullptr;
    mx::Label* fish_count_collect_disable = nullptr;
    mx::Label* fish_count_put = nullptr;
    mx::Label* fish_count_put_disable = nullptr;
    FishConfig fish_config;
    // After each move that changed the records, with the fish's id.
    std::function<void(const std::string&)> fish_update;

    void StartScene(const FishConfig& config, std::function<void()> callback);
    void ShowFish();
    void UpdateAquariumInfo();
    // The icon's flight from one end to the other; action runs when it lands. Ends
    // without the action when the screen goes first.
    mx::Routine PlayFishMove(mx::Node* from, mx::Node* to, std::function<void()> action);

    // The rarity marker's name under "fish_display/xiyoudu", "" for none.
    static std::string_view RarityMarker(const FishConfig& config);

private:
    mx::Routine UpdateFishView();
    void OnCollect();
    void OnPut();
    void Move(bool collect);

    std::function<void()> callback_;
    bool closed_ = false;
};
