#pragma once
// A timed event's button on the hub, found by its path below the hub: the states every
// event draws it in (hidden; locked, with its lock child shown; counting down to the
// round's end on its "remain_label", hidden when the count passes zero; with its badge),
// one click action that each refresh replaces, and the opener of the event's screen:
// the event's bundle through BundleHelper::LoadingAssetBundle (the hub held meanwhile),
// the screen as a popup on the default layer, then the screen's own start with what it
// needs and its close callback. A hub without the button draws nothing and says so once
// per refresh in the log, under the event's tag. Main thread only; a refresh builds a
// fresh one, so it holds nothing across frames.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "framework/BundleHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffect.hpp"

class HomeScene;
namespace mx {
class Button;
class Node;
}  // namespace mx

class EventHomeButton {
public:
    static constexpr std::string_view kRemainLabel = "remain_label";
    static constexpr std::string_view kLockLabel = "lock_label";
    static constexpr std::string_view kBadge = "number_background";

    // `tag` names the event in log lines ("[BattlePass]").
    EventHomeButton(HomeScene* hub, std::string_view path, std::string_view tag);

    bool Found() const { return node_ != nullptr; }
    mx::Node* node() const { return node_; }
    mx::Button* button() const { return button_; }

    void SetShown(bool shown);
    // A child of the button (lock, badge, countdown label) shown or hidden; a missing one
    // is skipped.
    void SetChildShown(std::string_view child, bool shown);
    void SetBadge(bool shown) { SetChildShown(kBadge, shown); }
    // Shown with its lock child, the countdown and the badge hidden.
    void SetLocked(std::string_view lock_child = kLockLabel);
    // The countdown on "remain_label" to the end on the game clock (shown, the lock
    // hidden); when it passes zero the button hides and `over` runs once.
    void StartCountdown(std::int64_t end_ticks, std::function<void()> over = {});
    // Every click listener replaced by this one.
    void OnClick(std::function<void()> action);
    void ClearClick();

    // The hub on the default layer, or null.
    static HomeScene* Hub();

    // Loads the bundle (BundleHelper), opens the template as a popup of type T with that
    // opening effect and dimming, and hands it to start. A screen that cannot open is
    // BundleHelper's error line; start does not run, `failed` does (a queue step that
    // opened nothing runs the queue on there).
    template <class T>
    static void Open(std::string bundle, std::string template_name, SceneEffect open_effect, float gray,
                     std::function<void(T*)> start, std::function<void()> failed = {}) {
        BundleHelper::LoadingAssetBundle(
            std::move(bundle),
            [template_name = std::move(template_name), open_effect = std::move(open_effect), gray,
             start = std::move(start)]() -> BaseScene* {
                T* scene = MySceneManager::GetDefault()->Popup<T>(template_name, open_effect, {}, {}, gray);
                if (scene && start) start(scene);
                return scene;
            },
            std::move(failed));
    }

private:
    mx::Node* node_ = nullptr;
    mx::Button* button_ = nullptr;
    std::string tag_;
};
