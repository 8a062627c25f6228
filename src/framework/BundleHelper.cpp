/*
 * Takes one screen open at a time from request to unload. LoadingAssetBundle drops whatever runs
 * on the host and starts LoadingAssetBundleRunning, which waits for the bundle under two holds,
 * gives them back, and then opens the screen or reports failure. Screens of bundles that may be
 * unloaded are counted by bundle name in open_screens_, and a SceneDestroy component on the screen
 * lowers the count again. The holds are locals of the coroutine, so they end with it.
 */
#include "framework/BundleHelper.hpp"

#include <memory>

#include "app/MyStackHelper.hpp"
#include "app/SystemInfoHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/BaseScene.hpp"
#include "framework/LocalizationHelper.hpp"
#include "framework/LoomHelper.hpp"
#include "framework/MemoryStringExtensions.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneDestroy.hpp"

namespace {

// The hub's popup-queue hold; released however the open ends (done, cancelled, torn down).
struct StackHold {
    StackHold() { MyStackHelper::AppendStack(std::string(BundleHelper::kStackToken)); }
    ~StackHold() { MyStackHelper::DeleteStack(std::string(BundleHelper::kStackToken)); }
    StackHold(const StackHold&) = delete;
    StackHold& operator=(const StackHold&) = delete;
};

// The input lock on the bottom screen of the default layer.
struct InputHold {
    // Weak, since the screen may be destroyed while the bundle is still loading.
    mx::Weak<BaseScene> scene;
    std::string token;
    InputHold() {
        MySceneManager* manager = MySceneManager::GetDefault();
        const auto scenes = manager ? manager->GetScenes() : std::vector<BaseScene*>{};
        // Without a manager or a screen the token stays empty, and Release has nothing to undo.
        if (!scenes.empty() && scenes.front()) {
            scene = scenes.front();
            token = scenes.front()->AppendGraphicRaycaster();
        }
    }
    ~InputHold() { Release(); }
    void Release() {
        if (BaseScene* s = scene.Get(); s && !token.empty()) s->DeleteGraphicRaycaster(token);
        // The emptied token turns a second Release into a no-op.
        token.clear();
    }
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;
};

}  // namespace

BehaviourScript* BundleHelper::Host() {
    // A host marked for destruction can still be reached through the weak reference, so it is
    // asked separately and replaced.
    if (BehaviourScript* host = _behaviourScript.Get(); host && !host->IsPendingDestroy()) return host;
    _behaviourScript = BehaviourScript::Host(kHostName);
    return _behaviourScript.Get();
}

mx::Routine BundleHelper::StartInitialized() {
    Host();
    // The main-thread dispatcher's scene object is made at start-up too.
    LoomHelper::Initialize();
    co_await mx::NextFrame();
}

void BundleHelper::LoadingAssetBundle(std::string asset_bundle, SceneOpenAction open,
                                      std::function<void()> could_not_open) {
    BehaviourScript* host = Host();
    // Cancelling destroys the pending routine's frame: its guards release the holds.
    host->StopAllRoutines();
    // Started only after the stop above: both opens use the same stack token, so a late release by
    // the old routine could remove the new one's entry.
    host->StartRoutine(
        LoadingAssetBundleRunning(std::move(asset_bundle), std::move(open), std::move(could_not_open)));
}

bool BundleHelper::IsAutoUnload(std::string_view asset_bundle) {
    if (!SystemInfoHelper::IsHighEquipment()) return true;
    for (const auto& name : AssetBundleForever)
        if (name == asset_bundle) return false;
    return true;
}

int BundleHelper::OpenScreens(std::string_view asset_bundle) {
    auto it = open_screens_.find(asset_bundle);
    return it == open_screens_.end() ? 0 : it->second;
}

void BundleHelper::ResetProcess() {
    // Forgets the counts without unloading any bundle.
    open_screens_.clear();
    _behaviourScript.Reset();
}

mx::Routine BundleHelper::LoadingAssetBundleRunning(std::string asset_bundle, SceneOpenAction open,
                                                    std::function<void()> could_not_open) {
    // Shared with the loader, which reports through it whether the bundle arrived.
    auto there = std::make_shared<bool>(false);
    {
        // The inner block ends both holds before the toast, the callback or the new screen.
        StackHold stack;
        InputHold input;
        co_await AssetbundleHelper::LoadingBundleWithAzure(asset_bundle, kWaitLimit, there);
    }
    if (!*there) {
        MemoryStringExtensions::showAsToast(
            LocalizationHelper::GetText("normal_regions", "message_bundle_unavailable"));
        if (could_not_open) could_not_open();
        co_return;
    }
    BaseScene* scene = open ? open() : nullptr;
    if (!scene) {
        mx::log::Errorf("[Assetbundle] the screen of {} did not open", asset_bundle);
        if (could_not_open) could_not_open();
        co_return;
    }
    // A kept bundle leaves here uncounted, so OpenScreens does not include this screen.
    if (!IsAutoUnload(asset_bundle)) co_return;
    // One count per screen: the bundle goes only after the last screen using it.
    ++open_screens_[asset_bundle];
    auto* destroy = scene->node()->AddComponent<SceneDestroy>();
    // With two screens open the count is 2: the first to go leaves 1 and returns, the second
    // reaches 0, erases the entry and unloads.
    destroy->StartSceneDestroy([asset_bundle] {
        auto it = open_screens_.find(asset_bundle);
        // After ResetProcess there is no count left, and the bundle is not unloaded from here.
        if (it == open_screens_.end()) return;
        if (--it->second > 0) return;
        open_screens_.erase(it);
        AssetbundleHelper::UnloadAssetBundles(std::string_view(asset_bundle), true);
    });
}
