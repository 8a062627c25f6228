/*
 * Turns a press into a sound, a ripple and a press for the control beneath. Start finds the effect
 * on the UI camera, gives its material to the shared pool and leaves the effect off; a press
 * switches it on, and the pool's completion callback switches it off. Without an effect, presses
 * still sound and pass on.
 */
#include "framework/WaterRippleController.hpp"

#include <exception>

#include "engine/App.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/UiSystem.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/WaterRipplePool.hpp"
#include "framework/WaterRipplePostProcess.hpp"

void WaterRippleController::Awake() {
    // With no capable_device set, the object stays.
    if (capable_device && !capable_device()) mx::Destroy(node());
}

void WaterRippleController::Start() {
    _settings = WaterRippleSettings::Load();
    _fitScale = _settings.Scale * (static_cast<float>(mx::App::kReferenceWidth) / 1080.f);
    WaterRipplePostProcess* effect = nullptr;
    if (mx::Camera* camera = mx::Camera::FindUiCamera()) effect = camera->GetComponent<WaterRipplePostProcess>();
    if (!effect || !effect->WaterRippleMat) {
        mx::log::Warning("[WaterRipple] the main camera has no ripple effect; touches only make the sound");
    } else {
        _waterRipplePostProcess = effect;
        // The static pool can keep this callback longer than the controller lives, hence the weak
        // pointer.
        mx::Weak<WaterRippleController> self(this);
        WaterRipplePool::Init(effect->WaterRippleMat, [self] {
            if (WaterRippleController* me = self.Get()) me->OnAllCompleted();
        });
        effect->enabled = false;
    }
    node()->SetAsLastSibling();
}

void WaterRippleController::OnPointerDown(mx::PointerEventData& e) {
    MyAudioHelper::PlaySound(kSound);
    if (WaterRipplePostProcess* effect = _waterRipplePostProcess.Get()) {
        if (!effect->enabled) effect->enabled = true;
        // The pool drops this call while a ripple runs; the sound and the hand-over happen
        // regardless.
        WaterRipplePool::RippleAt(e.position, _settings.Scale, _settings.Strength, _settings.Duration);
    }
    // A standard exception thrown during the hand-over ends here as a log line instead of leaving
    // the handler.
    try {
        PassOn(e);
    } catch (const std::exception& ex) {
        mx::log::Warningf("这儿报错啦！！ {}", ex.what());
    }
}

void WaterRippleController::PassOn(mx::PointerEventData& e) {
    // The topmost graphic outside this object is the control the finger meant.
    for (mx::Graphic* g : mx::UiSystem::RaycastAll(e.position)) {
        if (g->node()->IsChildOf(node())) continue;
        mx::EventSystem::HandOver(e.pointer_id, g->node(), node());
        // Only the first hit gets the press; with none outside this object, nobody does.
        return;
    }
}

void WaterRippleController::OnAllCompleted() {
    if (WaterRipplePostProcess* effect = _waterRipplePostProcess.Get(); effect && effect->enabled)
        effect->enabled = false;
}
