#pragma once
// The lucky wheel popup: the table's rows on the wheel's slots (weight and prize picture),
// one spin per opening by the spin button, then the winning slot lit, 0.8 s, and its prize
// in the multiply popup while the wheel closes. The spin is spent and its prize pending
// from the moment the wheel starts to turn (WheelHelper::SpendSpin). It has no close
// control: the spin is the way out.

#include <functional>
#include <vector>

#include "engine/Routine.hpp"
#include "engine/Weak.hpp"
#include "events/rewards/WheelConfig.hpp"
#include "framework/BaseScene.hpp"

namespace mx {
class Node;
class PrizeWheel;
}  // namespace mx

class WheelScene : public BaseScene {
public:
    static constexpr std::string_view kSpinButton = "normal_canvas/root/button_spin";
    static constexpr std::string_view kWheel = "normal_canvas/root/wheel_bg";
    static constexpr float kPrizeWait = 0.8f;

    std::vector<mx::Weak<mx::Node>> wheel_rewards;  // the slots, in child order
    mx::Weak<mx::Node> current_ima;                 // the winner's highlight

    // Sets the slots up and binds the wheel; false (with an error) when no slot weighs
    // above 0, and the caller closes the screen.
    bool StartWheel(const std::vector<WheelConfig>& normal_wheel_configs, std::function<void()> action);
    mx::Routine FinishSpinningRunning(std::vector<WheelConfig> normal_wheel_configs, std::function<void()> action,
                                      int reward);
    mx::PrizeWheel* Wheel() const;

private:
    void FinishSpinning(int reward);

    std::vector<WheelConfig> configs_;
    std::function<void()> action_;
};
