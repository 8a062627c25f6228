/*
 * Components that answer a press on a button with a sound, a swapped sprite, a lit child node or a
 * spreading wave. Awake looks up or creates what the pointer handlers use later. The sprite and
 * light effects end through a delayed call that a new press kills and replaces, while the wave
 * runs as two routines that share radius and isUp.
 */
#include "framework/TapFeedback.hpp"

#include <algorithm>
#include <cmath>

#include "engine/App.hpp"
#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/render/Material.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "framework/MyAudioHelper.hpp"

void ButtonSound::Awake() {
    button = GetComponent<mx::Button>();
}

void ButtonSound::OnPointerDown(mx::PointerEventData&) {
    mx::Button* b = button.Get();
    if (!b || b->IsInteractable()) MyAudioHelper::PlaySound("button");
}

void ImageButton::Awake() {
    select_button = GetComponent<mx::Button>();
}

void ImageButton::OnPointerDown(mx::PointerEventData&) {
    mx::Button* b = select_button.Get();
    if (!b || !b->IsInteractable()) return;
    auto* image = b->GetComponent<mx::Image>();
    if (!image) return;
    if (select_image) image->SetSprite(select_image);
    // A restore still pending from an earlier press would cut the new highlight short.
    back_.Kill();
    mx::Weak<mx::Image> weak(image);
    auto normal = normal_image;
    auto& back = mx::Tweens::DelayedCall(kSelectSeconds, [weak, normal] {
        // Captures the sprite and a weak image instead of this component, so nothing here depends
        // on the button still existing.
        if (mx::Image* i = weak.Get(); i && normal) i->SetSprite(normal);
    });
    back.SetTarget(InstanceId(), [self = mx::Weak<ImageButton>(this)] { return self.Get() != nullptr; });
    back_ = back;
}

void LightButton::Awake() {
    button = GetComponent<mx::Button>();
    light_button = node()->Find("light_button");
    // Starts dark whatever state the child was set up in.
    if (mx::Node* light = light_button.Get()) light->SetActive(false);
}

void LightButton::OnPointerDown(mx::PointerEventData&) {
    mx::Node* light = light_button.Get();
    if (!light) return;
    mx::Button* b = button.Get();
    if (b && !b->IsInteractable()) return;
    light->SetActive(true);
    off_.Kill();
    mx::Weak<mx::Node> weak(light);
    auto& off = mx::Tweens::DelayedCall(kLightSeconds, [weak] {
        if (mx::Node* n = weak.Get()) n->SetActive(false);
    });
    off.SetTarget(InstanceId(), [self = mx::Weak<LightButton>(this)] { return self.Get() != nullptr; });
    off_ = off;
}

float MaterialButton::MaxRadius() {
    return std::hypot(static_cast<float>(mx::App::kReferenceWidth), static_cast<float>(mx::App::kReferenceHeight));
}

void MaterialButton::Awake() {
    // Each button makes its own material, so one button's radius and colour do not show on
    // another.
    mat = std::make_shared<mx::Material>(mx::Material::kWave);
    if (auto* image = GetComponent<mx::Image>()) image->material = mat;
}

// Multiplies the radius, so a radius of 0 stays 0. Awake must have run, as mat is used unchecked.
void MaterialButton::Grown(float factor) {
    radius = std::min(radius * factor, MaxRadius());
    mat->SetFloat("_Radius", radius);
}

void MaterialButton::OnPointerDown(mx::PointerEventData& e) {
    // A Fade left over from the last press would set the radius to 0 in the middle of the new
    // wave.
    StopAllRoutines();
    isUp = false;
    radius = kStartRadius;
    // The pointer's y runs the opposite way to point.y, so it is flipped over the reference
    // height.
    point = {e.position.x, static_cast<float>(mx::App::kReferenceHeight) - e.position.y};
    mat->SetVector("_Color", {1, 0, 0, 1});
    StartRoutine(Grow());
}

void MaterialButton::OnPointerUp(mx::PointerEventData&) {
    isUp = true;
    StartRoutine(Fade());
}

void MaterialButton::OnPointerExit(mx::PointerEventData&) {
    StartRoutine(Fade());
}

mx::Routine MaterialButton::Grow() {
    // The radius test ends the growth when the finger slides off without lifting: isUp stays false
    // then, but Fade finishes by setting the radius to 0.
    while (!isUp && radius != 0) {
        Grown(1.05f);
        mat->SetVector("_Point", {point.x, point.y, 0, 0});
        co_await mx::NextFrame{};
    }
}

mx::Routine MaterialButton::Fade() {
    double timer = 0;
    for (;;) {
        timer += mx::Time::DeltaTime();
        Grown(1.5f);
        const auto t = static_cast<float>(timer);
        // Green and blue rise with the elapsed time, so the wave turns from red to white within a
        // second while the radius grows by half each frame.
        mat->SetVector("_Color", {1, t, t, 1});
        if (timer >= 1) {
            isUp = false;
            radius = 0;
            mat->SetFloat("_Radius", 0);
            co_return;
        }
        co_await mx::NextFrame{};
    }
}
