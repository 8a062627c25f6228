#include "screens/TutorialScene.hpp"

#include <vector>

#include "engine/Node.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "screens/SceneBinding.hpp"

void TutorialScene::Start() {
    mx::Node* root = node()->Find("main_canvas/root");
    if (!root) return;
    std::vector<mx::Node*> parts;
    for (const char* name : {"tutorial_1", "next_1", "tutorial_2", "next_2", "tutorial_3", "close_button"})
        if (mx::Node* n = root->Find(name)) parts.push_back(n);
    for (mx::Node* n : parts) n->scale = {0, 0, 1};
    float at = 0;
    for (mx::Node* n : parts) {
        mx::DOScale(n, 1.f, kPopSeconds).SetDelay(at);
        at += kStagger;
    }
    // The close button answers only once it is on its way in.
    const float close_pop = root->Find("close_button") ? at - kStagger : at;
    DelayDo(close_pop + kStagger,
            [this] { scenebinding::OnClick(node(), "main_canvas/root/close_button", [this] { Close(); }); });
}

void TutorialScene::Close() {
    if (closing_) return;
    closing_ = true;
    MySceneManager* manager = MySceneManager::GetDefault();
    auto done = close_action;
    manager->Close(this, &SceneEffects::ColorFadeOutEffect);
    if (done) done();
}
