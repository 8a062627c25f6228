#include "app/LoadingScene.hpp"

#include "engine/Node.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"

void LoadingScene::StartBundle() {
    // Each piece moves in from off its place to where the template puts it.
    if (mx::Node* icon = node()->Find(kIconPath))
        mx::DOAnchorPosY(icon, icon->AnchoredPosition().y, 0.5f).From(1200.f);
    const float from_x[3] = {900, -900, 900};
    for (int i = 0; i < 3; ++i)
        if (mx::Node* fish = node()->Find(kFishPaths[i]))
            mx::DOAnchorPosX(fish, fish->AnchoredPosition().x, 0.5f).From(from_x[i]);
    if (mx::Node* bar = node()->Find(kBarPath))
        mx::DOSizeDelta(bar, {kSlowWidth, kBarHeight}, kSlowSeconds).SetId(std::string(kBundleTweenId));
}

void LoadingScene::StartLoading(std::function<void()> action) {
    mx::Tweens::Kill(kBundleTweenId);
    mx::Node* bar = node()->Find(kBarPath);
    if (!bar) {
        if (action) action();
        return;
    }
    // A screen taken down before its bar is full (a restart behind a new loading screen)
    // drops the action with the bar.
    mx::DOSizeDelta(bar, {kFullWidth, kBarHeight}, 0.5f).OnComplete(std::move(action));
}

void LoadingScene::StartTransition(std::function<void()> action) {
    mx::Tweens::DelayedCall(1.f, std::move(action));
}
