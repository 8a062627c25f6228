/*
 * Wires the buttons of the offer. The close button and the two choices share chosen_, so once a
 * choice is made the close button does nothing either.
 */
#include "screens/ReplayScene.hpp"

#include <utility>

#include "engine/Node.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "screens/SceneBinding.hpp"

using namespace scenebinding;

void ReplayScene::StartReplay(std::function<void()> cancel, std::function<void()> replay) {
    mx::Node* root = node();
    mx::Weak<ReplayScene> self(this);
    OnClick(root, kClosePath, [self] {
        ReplayScene* s = self.Get();
        if (s && !s->chosen_) MySceneManager::GetDefault()->Close(s, &SceneEffects::ScaleFadeOutEffect);
    });
    // The flag is set before the action runs, so a second tap on either choice returns early. An
    // empty action still uses up the choice.
    auto once = [self](std::function<void()> action) {
        return [self, action = std::move(action)] {
            ReplayScene* s = self.Get();
            if (!s || std::exchange(s->chosen_, true)) return;
            if (action) action();
        };
    };
    OnClick(root, kReplayPath, once(std::move(replay)));
    OnClick(root, kCancelPath, once(std::move(cancel)));
}
