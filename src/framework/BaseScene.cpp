/*
 * Runs a screen's effects and the locks, orders and events around them. PlayEffect takes the
 * back-key hold and an input token, raises the starting state, and hands the effect a callback
 * that releases both and raises the final state. DeleteGraphicRaycaster turns input on again only
 * when the last held token goes. On destruction the screen takes itself out of the existing
 * managers' lists.
 */
#include "framework/BaseScene.hpp"

#include <algorithm>
#include <memory>

#include "engine/Guid.hpp"
#include "engine/Node.hpp"
#include "engine/Weak.hpp"
#include "engine/tween/Tweens.hpp"
#include "framework/EscapeInputHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/UICanvas.hpp"

::UICanvas* BaseScene::GetUICanvas() {
    if (UICanvas && !UICanvas->IsPendingDestroy()) return UICanvas;
    UICanvas = nullptr;
    // Takes the first canvas that is not the background one, and keeps it until it is marked for
    // destruction.
    for (::UICanvas* c : node()->GetComponentsInChildren<::UICanvas>(true)) {
        if (c != BackgroundCanvasUI) {
            UICanvas = c;
            break;
        }
    }
    return UICanvas;
}

void BaseScene::UpdateLayer(int layer) {
    if (::UICanvas* c = GetUICanvas()) c->UpdateLayer(layer);
    if (BackgroundCanvasUI) BackgroundCanvasUI->UpdateLayer(layer - 30);
}

int BaseScene::GetLayer() {
    ::UICanvas* c = GetUICanvas();
    return c ? c->GetLayer() : 0;
}

void BaseScene::SetGraphicRaycaster(bool raycaster) {
    if (::UICanvas* c = GetUICanvas(); c && c->Raycaster) c->Raycaster->enabled = raycaster;
    if (BackgroundCanvasUI && BackgroundCanvasUI->Raycaster)
        BackgroundCanvasUI->Raycaster->enabled = raycaster;
}

std::string BaseScene::AppendGraphicRaycaster() {
    std::string token = mx::Guid::NewGuid();
    raycasters.push_back(token);
    SetGraphicRaycaster(false);
    return token;
}

void BaseScene::DeleteGraphicRaycaster(const std::string& raycaster) {
    auto it = std::find(raycasters.begin(), raycasters.end(), raycaster);
    // An unknown or already deleted token changes nothing; with two held, deleting one leaves
    // input off.
    if (it == raycasters.end()) return;
    raycasters.erase(it);
    if (raycasters.empty()) SetGraphicRaycaster(true);
}

void BaseScene::ClearGraphicRaycasters() {
    raycasters.clear();
    SetGraphicRaycaster(true);
}

bool BaseScene::GetGraphicRaycaster() {
    ::UICanvas* c = GetUICanvas();
    if (c && c->Raycaster) return static_cast<bool>(c->Raycaster->enabled);
    return raycasters.empty();
}

std::string BaseScene::EffectId() const {
    return "______effect_" + std::to_string(InstanceId());
}

std::string BaseScene::EffectBusyKey() const {
    return std::to_string(InstanceId()) + "_Scene_Effect";
}

void BaseScene::PlayEffect(const SceneEffect& effect, float duration, const std::string& doingEvent,
                           const std::string& sceneState, bool showing, std::function<void()> onDone) {
    // A running effect ends first, with its callbacks, so its holds are released and its
    // final state raised before this one starts.
    mx::Tweens::Complete(static_cast<std::int64_t>(InstanceId()));
    mx::Tweens::Complete(EffectId());

    const std::string busy = EffectBusyKey();
    EscapeInputHelper::AppendBusy(busy);
    const std::string token = AppendGraphicRaycaster();

    // Listeners run before SceneState changes, so they still read the former state there and get
    // the new one as the key.
    events.Invoke(doingEvent, this);
    SceneState = doingEvent;

    mx::Weak<BaseScene> weak(this);
    auto finished = std::make_shared<bool>(false);
    // Copies of done share one flag, so a second call does nothing. The back-key hold is released
    // before the weak check because it lies outside the screen and must go even when the screen is
    // destroyed.
    std::function<void()> done = [weak, busy, token, sceneState, onDone = std::move(onDone), finished] {
        if (*finished) return;
        *finished = true;
        if (EscapeInputHelper::HasInstance()) EscapeInputHelper::RemoveBusy(busy);
        BaseScene* scene = weak.Get();
        if (!scene) return;
        scene->DeleteGraphicRaycaster(token);
        scene->events.Invoke(sceneState, scene);
        scene->SceneState = sceneState;
        if (onDone) onDone();
    };

    if (effect) {
        // A hook answering true takes over and must call done itself, or the back key and touches
        // stay off. Without an effect the hooks are not asked, and DelayEffect gets the duration
        // instead.
        const bool custom =
            showing ? CustomizeOpenEffect(done, duration) : CustomizeCloseEffect(done, duration);
        if (!custom) effect(this, duration, done);
    } else {
        SceneEffects::DelayEffect(this, duration, done);
    }
}

void BaseScene::SetSceneState(const std::string& sceneState) {
    events.Invoke(sceneState, this);
    SceneState = sceneState;
}

SceneEventHandle BaseScene::AddListener(const std::string& event_id, std::function<void(BaseScene*)> action) {
    if (!action) return {};
    return events.AddListener(
        [event_id, action = std::move(action)](const std::string& key, BaseScene* scene) {
            if (key == event_id) action(scene);
        });
}

void BaseScene::OnDestroy() {
    // An entry left behind would outlive the screen it points to.
    for (MySceneManager* m : MySceneManager::ExistingManagers()) {
        std::erase(m->scenes, this);
        std::erase(m->alls, this);
        std::erase(m->hidings, this);
    }
}
