/*
 * Plays the help pages' reveal, whose callback leads to a single close.
 */
#include "screens/TutorialScene.hpp"

#include "engine/Node.hpp"
#include "events/season/HelpPagesReveal.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"

void TutorialScene::Start() {
    StartRoutine(HelpPagesReveal::Run(this, [this] { Close(); }));
}

void TutorialScene::Close() {
    if (closing_) return;
    closing_ = true;
    MySceneManager* manager = MySceneManager::GetDefault();
    // Copied before closing, so the call below does not depend on the screen still existing.
    auto done = close_action;
    manager->Close(this, &SceneEffects::ColorFadeOutEffect);
    if (done) done();
}
