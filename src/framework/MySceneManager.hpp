#pragma once
// The screens of one layer (back 0, default 1, front 2), each with its own stack: Navigation
// replaces the stack, Popup covers the top screen over the dimming layer, Close removes a
// screen; each walks the screens through their states with an effect. The stack changes at
// once, effects end later. Screen i of layer L draws at 300 (i + 1) + 2500 L. The managers
// live under "_Scene_Manager" for the whole run; main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/Weak.hpp"
#include "framework/BackgroundHelper.hpp"
#include "framework/BaseScene.hpp"
#include "framework/DelayBehaviour.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/PressBackData.hpp"
#include "framework/SceneEffect.hpp"

class MySceneManager : public DelayBehaviour {
public:
    std::vector<BaseScene*> scenes;
    std::vector<BaseScene*> alls;
    int orderLayer = 0;
    std::vector<BaseScene*> hidings;

    static inline mx::Weak<mx::Node> root;
    static inline std::map<int, mx::Weak<MySceneManager>> managers;

    // Refreshes the device tier's screen canvases after every change (low-tier devices draw
    // only the top screen); empty until the device tier is there.
    static inline std::function<void()> update_background_hook;

    static MySceneManager* Get(int order, const std::string& name);
    static MySceneManager* GetBack() { return Get(0, "back"); }
    static MySceneManager* GetDefault() { return Get(1, "default"); }
    static MySceneManager* GetFront() { return Get(2, "front"); }
    // The managers made so far, by order.
    static std::vector<MySceneManager*> ExistingManagers();
    // 300 (index + 1) + 2500 layer.
    static int LayerOrder(int index, int layer) { return 300 * (index + 1) + 2500 * layer; }

    // A template name that cannot be found gives null after an error line, and nothing
    // else changes; callers check before starting the screen.
    template <class T = BaseScene>
    T* Navigation(std::string_view name, SceneEffect openEffect = {}, SceneEffect closeEffect = {}) {
        mx::Node* object = InstantiateTemplate(name);
        if (!object) return nullptr;
        return Navigation<T>(object, std::move(openEffect), std::move(closeEffect),
                             BackgroundHelper::default_gray_color);
    }
    template <class T = BaseScene>
    T* Navigation(mx::Node* sceneObject, SceneEffect openEffect, SceneEffect closeEffect, float grayColor) {
        if (!sceneObject) return nullptr;
        Clear(closeEffect);
        BackgroundHelper::Get()->ClearBackground();
        return ShowNewScene<T>(sceneObject, 0, grayColor, std::move(openEffect), std::move(closeEffect));
    }

    template <class T = BaseScene>
    T* Popup(std::string_view name, SceneEffect openEffect = {}, SceneEffect hideEffect = {},
             SceneEffect hideEffectInBase = {}, float grayColor = BackgroundHelper::default_gray_color) {
        mx::Node* object = InstantiateTemplate(name);
        if (!object) return nullptr;
        return Popup<T>(object, std::move(openEffect), std::move(hideEffect), std::move(hideEffectInBase),
                        grayColor);
    }
    template <class T = BaseScene>
    T* Popup(mx::Node* sceneObject, SceneEffect openEffect, SceneEffect hideEffect,
             SceneEffect hideEffectInBase, float grayColor) {
        if (!sceneObject) return nullptr;
        if (BaseScene* top = GetTopScene())
            top->PlayEffect(top->IsPopScene ? hideEffect : hideEffectInBase, 0,
                            std::string(BaseScene::_Hiding), std::string(BaseScene::_Hided), false, nullptr);
        T* scene = ShowNewScene<T>(sceneObject, 0, grayColor, std::move(openEffect), hideEffect);
        scene->IsPopScene = true;
        return scene;
    }

    template <class T = BaseScene>
    T* ShowNewScene(mx::Node* asset, float duration, float grayColor, SceneEffect openEffect,
                    SceneEffect closeEffect) {
        static_assert(std::is_base_of_v<BaseScene, T>, "screens derive from BaseScene");
        BaseScene* below = GetTopScene();
        asset->SetParent(node(), false);
        asset->SetAsLastSibling();
        T* scene = asset->GetComponent<T>();
        if (!scene) scene = asset->AddComponent<T>();
        scenes.push_back(scene);
        alls.push_back(scene);
        UpdateLayer(grayColor);
        if (closeEffect && below) {
            UpdateLayer(grayColor);
            scene->UpdateLayer(scene->GetLayer() + (below->IsPopScene ? 10 : 50));
        }
        scene->PlayEffect(openEffect, duration, std::string(BaseScene::_Opening),
                          std::string(BaseScene::_Opened), true, nullptr);
        return scene;
    }

    // False when the screen is absent or not in this stack.
    bool Close(BaseScene* baseScene, SceneEffect closeEffect = {}, SceneEffect showEffect = {},
               SceneEffect showEffectInBase = {});
    // The first screen of the stack whose exact type is T.
    template <class T>
    bool Close(SceneEffect closeEffect = {}, SceneEffect showEffect = {}, SceneEffect showEffectInBase = {}) {
        for (BaseScene* s : scenes)
            if (typeid(*s) == typeid(T))
                return Close(s, std::move(closeEffect), std::move(showEffect), std::move(showEffectInBase));
        return false;
    }
    // The top screen.
    void Close(SceneEffect closeEffect, SceneEffect showEffect, SceneEffect showEffectInBase,
               float grayColor);
    void Hiding(BaseScene* baseScene, SceneEffect closeEffect);
    void Clear(SceneEffect closeEffect);
    void StayDownScene(BaseScene* baseScene, SceneEffect closeEffect);
    void StayNormalScene(SceneEffect showEffect);

    int SceneCount() const { return static_cast<int>(scenes.size()); }
    BaseScene* GetTopScene() const { return scenes.empty() ? nullptr : scenes.back(); }
    BaseScene* GetDownScene() const { return scenes.empty() ? nullptr : scenes.front(); }
    std::vector<BaseScene*> GetScenes() const { return scenes; }
    std::vector<BaseScene*> GetScenesInHierarchy() const { return alls; }

    void UpdateLayer(float grayColor);

    void Start() override;
    void OnDestroy() override;

private:
    static mx::Node* InstantiateTemplate(std::string_view name);
    // The closing effect's end: the object goes, and the layers are refreshed.
    std::function<void()> DestroyAfterClose(BaseScene* scene, float grayColor);
    static void ShowAgain(BaseScene* scene, const SceneEffect& effect, float duration);
    bool HandleBackKey();
    PressBackHandle back_handle_;
};
