/*
 * Runs stacks of screens, one manager per order, each found or made through Get. `scenes` is the
 * open stack with the top at the back, `alls` also keeps closing screens until their effect has
 * ended, and `hidings` holds screens parked by StayDownScene until StayNormalScene returns them.
 * Closing takes a screen off the stack first, then plays its effect, and the effect's callback
 * destroys the node. The background is updated when the stack changes and again after a close has
 * finished.
 */
#include "framework/MySceneManager.hpp"

#include <algorithm>

#include "engine/tween/Tweens.hpp"
#include "framework/EscapeInputHelper.hpp"

// The map holds weak references, so an entry whose manager is gone or being destroyed is
// overwritten with a new one. The shared parent node is remade under the same conditions.
MySceneManager* MySceneManager::Get(int order, const std::string& name) {
    if (auto it = managers.find(order); it != managers.end())
        if (MySceneManager* m = it->second.Get(); m && !m->IsPendingDestroy()) return m;
    mx::Node* parent = root.Get();
    if (!parent || parent->IsPendingDestroy()) {
        parent = mx::Node::Create("_Scene_Manager");
        parent->persistent = true;
        root = parent;
    }
    mx::Node* node = mx::Node::Create(name, parent);
    auto* manager = node->AddComponent<MySceneManager>();
    // Must be set before Start runs, which derives the back key priority from it.
    manager->orderLayer = order;
    managers[order] = manager;
    return manager;
}

std::vector<MySceneManager*> MySceneManager::ExistingManagers() {
    std::vector<MySceneManager*> out;
    for (auto& [order, weak] : managers)
        if (MySceneManager* m = weak.Get(); m && !m->IsPendingDestroy()) out.push_back(m);
    return out;
}

mx::Node* MySceneManager::InstantiateTemplate(std::string_view name) {
    auto asset = LoaderHelper::GetAsset<mx::Template>(name);
    if (!asset) {
        mx::log::Errorf("[Scene] no screen template {}; the screen is not opened", name);
        return nullptr;
    }
    return asset->Instantiate(nullptr);
}

void MySceneManager::UpdateLayer(float grayColor) {
    // The index in the stack sets the layer, so the bottom screen has index 0.
    for (std::size_t i = 0; i < scenes.size(); ++i)
        scenes[i]->UpdateLayer(LayerOrder(static_cast<int>(i), orderLayer));
    BackgroundHelper::Get()->UpdateLayer(grayColor);
    if (update_background_hook) update_background_hook();
}

// Builds the callback for the end of a close effect. Both objects are held weakly because either
// may be gone by then; the screen is destroyed even when the manager no longer exists.
std::function<void()> MySceneManager::DestroyAfterClose(BaseScene* scene, float grayColor) {
    mx::Weak<MySceneManager> self(this);
    mx::Weak<BaseScene> weak(scene);
    // Used only as a value to erase from `alls`, never dereferenced, since the screen may already
    // be destroyed.
    BaseScene* raw = scene;
    return [self, weak, raw, grayColor] {
        if (BaseScene* s = weak.Get()) mx::Destroy(s->node());
        MySceneManager* m = self.Get();
        if (!m) return;
        std::erase(m->alls, raw);
        BackgroundHelper::Get()->UpdateLayer(grayColor);
        if (update_background_hook) update_background_hook();
    };
}

void MySceneManager::ShowAgain(BaseScene* scene, const SceneEffect& effect, float duration) {
    // A hide still running ends now, before the screen is shown: its end deactivates it.
    mx::Tweens::Complete(scene->EffectId());
    mx::Node* n = scene->node();
    n->SetActive(true);
    // An earlier effect may have left the node moved or scaled, so both are reset before the new
    // one starts.
    n->position = {};
    n->scale = {1, 1, 1};
    scene->PlayEffect(effect, duration, std::string(BaseScene::_Showing), std::string(BaseScene::_Showed),
                      true, nullptr);
}

bool MySceneManager::Close(BaseScene* baseScene, SceneEffect closeEffect, SceneEffect showEffect,
                           SceneEffect showEffectInBase) {
    if (!baseScene) return false;
    auto it = std::find(scenes.begin(), scenes.end(), baseScene);
    if (it == scenes.end()) return false;
    // Closing the top screen also brings back the one below. A screen further down is just
    // removed, and nothing is shown again.
    if (baseScene == GetTopScene()) {
        Close(std::move(closeEffect), std::move(showEffect), std::move(showEffectInBase),
              BackgroundHelper::default_gray_color);
        return true;
    }
    scenes.erase(it);
    baseScene->PlayEffect(closeEffect, 0, std::string(BaseScene::_Closing), std::string(BaseScene::_Closed),
                          false, DestroyAfterClose(baseScene, BackgroundHelper::default_gray_color));
    return true;
}

void MySceneManager::Close(SceneEffect closeEffect, SceneEffect showEffect, SceneEffect showEffectInBase,
                           float grayColor) {
    if (scenes.empty()) return;
    BaseScene* top = scenes.back();
    // The popped screen is out of reach of the UpdateLayer at the end, so it keeps this lowered
    // layer while its close effect plays.
    top->UpdateLayer(top->GetLayer() - 1);
    scenes.pop_back();
    BaseScene* next = GetTopScene();
    top->PlayEffect(closeEffect, 0, std::string(BaseScene::_Closing), std::string(BaseScene::_Closed), false,
                    DestroyAfterClose(top, grayColor));
    // A listener of the close may have changed the stack already.
    if (next && next == GetTopScene())
        ShowAgain(next, next->IsPopScene ? showEffect : showEffectInBase, next->IsPopScene ? 0.2f : 0.f);
    UpdateLayer(grayColor);
}

// The screen stays in `scenes`, unlike in Close, so it can still be shown again.
void MySceneManager::Hiding(BaseScene* baseScene, SceneEffect closeEffect) {
    if (!baseScene || std::find(scenes.begin(), scenes.end(), baseScene) == scenes.end()) return;
    baseScene->PlayEffect(closeEffect, 0, std::string(BaseScene::_Hiding), std::string(BaseScene::_Hided),
                          false, nullptr);
}

void MySceneManager::Clear(SceneEffect closeEffect) {
    // The stack is emptied before the effects start, so listeners of the closing events see no
    // open screens, and the loop is unaffected if they open new ones.
    const std::vector<BaseScene*> closing = std::move(scenes);
    scenes.clear();
    for (BaseScene* s : closing)
        s->PlayEffect(closeEffect, 0, std::string(BaseScene::_Closing), std::string(BaseScene::_Closed),
                      false, DestroyAfterClose(s, BackgroundHelper::default_gray_color));
}

// Parks the screens between the bottom one and `baseScene`, and those above it, then closes
// `baseScene`. With [A, B, C, D] and C, B and D go to `hidings`, [A, C] remains, and closing C
// leaves [A], which is shown again.
void MySceneManager::StayDownScene(BaseScene* baseScene, SceneEffect closeEffect) {
    if (scenes.size() > 1) {
        std::vector<BaseScene*> keep{scenes.front()};
        for (std::size_t i = 1; i < scenes.size(); ++i) {
            BaseScene* s = scenes[i];
            if (s == baseScene) {
                keep.push_back(s);
                continue;
            }
            hidings.push_back(s);
            // Parked screens leave `alls` too; StayNormalScene puts them back in both lists.
            std::erase(alls, s);
        }
        scenes = std::move(keep);
    }
    Close(baseScene, std::move(closeEffect), {}, {});
    UpdateLayer(0);
}

// Puts the parked screens back above the open ones in their old order: [A] with B and D parked
// becomes [A, B, D]. With no screen open they stay parked.
void MySceneManager::StayNormalScene(SceneEffect showEffect) {
    if (!scenes.empty()) {
        for (BaseScene* s : hidings) {
            scenes.push_back(s);
            alls.push_back(s);
        }
        hidings.clear();
        BaseScene* top = GetTopScene();
        if (top->IsPopScene) ShowAgain(top, showEffect, 0);
        // The bottom screen is covered again, so it gets the hiding event, with no effect played.
        if (scenes.size() > 1) scenes.front()->EventInvoke(std::string(BaseScene::_Hiding));
    }
    BackgroundHelper::Get()->UpdateLayer(BackgroundHelper::default_gray_color);
    if (update_background_hook) update_background_hook();
}

// False only when no screen is open. A top screen without a raycaster still gives true, but its
// OnEscClick is not called.
bool MySceneManager::HandleBackKey() {
    BaseScene* top = GetTopScene();
    if (!top) return false;
    if (!top->GetGraphicRaycaster()) return true;
    if (top->OnEscClick) top->OnEscClick();
    return true;
}

void MySceneManager::Start() {
    mx::Weak<MySceneManager> self(this);
    back_handle_ = EscapeInputHelper::Append(
        [self] {
            MySceneManager* m = self.Get();
            // Gives false once the manager is gone, so a leftover entry does nothing.
            return m && m->HandleBackKey();
        },
        10 - orderLayer, -1);
}

void MySceneManager::OnDestroy() {
    // The helper may be destroyed before this manager, so its instance is checked first.
    if (back_handle_ && EscapeInputHelper::HasInstance()) EscapeInputHelper::Remove(back_handle_);
}
