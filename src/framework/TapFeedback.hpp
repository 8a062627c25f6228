#pragma once
// What a button does the moment a finger lands on it, besides its own click:
//   ButtonSound     the "button" sound (when there is no button, or it is interactable)
//   ImageButton     its image swaps to select_image for 0.25 s (only with an interactable button)
//   LightButton     its "light_button" child flashes for 0.5 s (no button, or an interactable one)
//   MaterialButton  a light wave spreads from the finger over its image ("Effects/Wave"), and
//                   fades once the finger lifts or leaves
// Each sits on the button's own object; times are seconds of game time.

#include <memory>

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Routine.hpp"
#include "engine/Weak.hpp"
#include "engine/tween/TweenHandle.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace mx {
class Button;
class Material;
class Node;
class Sprite;
}  // namespace mx

class ButtonSound : public mx::Component, public mx::IPointerDownHandler {
public:
    mx::Weak<mx::Button> button;
    void Awake() override;
    void OnPointerDown(mx::PointerEventData& e) override;
};

class ImageButton : public mx::Component, public mx::IPointerDownHandler {
public:
    static constexpr float kSelectSeconds = 0.25f;
    mx::Weak<mx::Button> select_button;
    std::shared_ptr<const mx::Sprite> normal_image;
    std::shared_ptr<const mx::Sprite> select_image;
    void Awake() override;
    void OnPointerDown(mx::PointerEventData& e) override;
    void OnDestroy() override { back_.Kill(); }

private:
    mx::TweenHandle back_;
};

class LightButton : public mx::Component, public mx::IPointerDownHandler {
public:
    static constexpr float kLightSeconds = 0.5f;
    mx::Weak<mx::Button> button;
    mx::Weak<mx::Node> light_button;
    void Awake() override;
    void OnPointerDown(mx::PointerEventData& e) override;
    void OnDestroy() override { off_.Kill(); }

private:
    mx::TweenHandle off_;
};

class MaterialButton : public mx::Component,
                       public mx::IPointerDownHandler,
                       public mx::IPointerUpHandler,
                       public mx::IPointerExitHandler {
public:
    static constexpr float kStartRadius = 500;
    mx::Vec2 point;  // screen pixels from the top-left
    std::shared_ptr<mx::Material> mat;
    float radius = 0;
    bool isUp = false;

    // The wave never grows past the screen's diagonal: beyond it, it covers nothing more.
    static float MaxRadius();

    void Awake() override;
    void OnPointerDown(mx::PointerEventData& e) override;
    void OnPointerUp(mx::PointerEventData& e) override;
    void OnPointerExit(mx::PointerEventData& e) override;

private:
    mx::Routine Grow();
    mx::Routine Fade();
    void Grown(float factor);
};
