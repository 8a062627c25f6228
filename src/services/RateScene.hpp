#pragma once
// The star dialog of the rating prompt: five stars, a face that follows the stars chosen,
// "Not now" and Rate (disabled until a star is chosen). Five stars go to the store page
// behind a short wait screen; fewer open the feedback form. When opened by the prompt,
// the stars first light up one by one and the fifth wiggles, with touches off meanwhile.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Routine.hpp"
#include "framework/BaseScene.hpp"

namespace mx {
class Node;
class Sprite;
}  // namespace mx

class RateScene : public BaseScene {
public:
    static constexpr std::string_view kStarsPath = "main_canvas/root/play_lights";
    static constexpr std::string_view kClosePath = "main_canvas/root/close_button";
    static constexpr std::string_view kRatePath = "main_canvas/root/rate_button";
    static constexpr std::string_view kExpressionPath = "main_canvas/root/expression";
    static constexpr std::string_view kWaitingTemplate = "waiting_scene.prefab";
    static constexpr std::string_view kGrayMaterial = "gray_material.mat";

    // flag: play the star animation first (the prompt's own opening).
    void StartRate(std::function<void()> on_rated, bool flag);
    // The stars now chosen (0 before a choice).
    int ChosenStars() const { return chosen_; }

    // The face of a rating from its asset name ("Assets/..." names are found in the bundles'
    // "Assets/Builds/..." tree); null when missing.
    static std::shared_ptr<const mx::Sprite> LoadExpression(int star_number);
    // The expression image changes face with a quick squeeze (0.1 s out, 0.02 s, 0.1 s in).
    static void ChangeExpression(mx::Node* expression, int star_number, bool animate);
    // A button as enabled or disabled: interactable, grey, and which of "label" and
    // "default_label" shows.
    static void SetButtonEnabled(mx::Node* button, bool enabled);

private:
    void Submit(int star_number);
    mx::Routine StarAnimation(std::string lock);
    mx::Routine FiveStars();

    std::function<void()> on_rated_;
    int chosen_ = 0;
    bool submitted_ = false;
};
