#pragma once
// One row of the endless treasure: its item's reward icon and "X{n}", and its state against
// the current item's index: claimed (grey, a tick), cooling (a countdown on the grey
// button), open (the claim button, "Watch" with the video mark or "Free", a light and a
// glow) or locked (a grey "Free" that only tells the player to claim the rows above).

#include <cstdint>

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Weak.hpp"
#include "events/rewards/EndlessTreasureConfig.hpp"

class EndlessTreasureScene;
namespace mx {
class Button;
class Image;
class Node;
}  // namespace mx

class EndlessTreasureItem : public mx::Component {
public:
    enum class State { Claimed, Cooling, Open, Locked };

    static inline int current_index = 1;
    static inline mx::Color backgroundColor, textColor, textOutlineColor, textColorLight, textOutlineColorLight;

    EndlessTreasureItemConfig item_config;
    mx::Weak<EndlessTreasureScene> scene;
    mx::Weak<mx::Node> current_light_transform;
    mx::Weak<mx::Node> booster_coins_transform, diamond_transform, collect_transform;
    mx::Weak<mx::Node> current_transform;
    mx::Weak<mx::Node> normal_button, default_button, ad_transform, get_transform;

    void Awake() override;
    void StartInitialized(EndlessTreasureScene* screen, const EndlessTreasureItemConfig& item);
    void ChangeInfo();
    void ChangeState();
    static void CreatColor();

    State CurrentState() const { return state_; }
    // The state an item stands in, at now_ticks, for a pending cool-down since time_string.
    static State StateOf(const EndlessTreasureItemConfig& item, int current, std::int64_t time_string,
                         std::int64_t now_ticks);
    // The reward icon's picture (where the flight starts).
    mx::Node* Icon() const;
    void RemoveGlow();

private:
    void Paint(bool claimed);
    State state_ = State::Locked;
    mx::Weak<mx::Node> glow_;
};
