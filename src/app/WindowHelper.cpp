/*
 * Watches the screen's shape and keeps a covering screen open while it is too long. Guard calls
 * Check once per frame; Check judges the ratio again only when the size changes, but looks for a
 * missing cover every time.
 */
#include "app/WindowHelper.hpp"

#include <algorithm>

#include "app/WindowSizeHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "framework/MySceneManager.hpp"
#include "screens/SupportScene.hpp"

void WindowHelper::StartWindowHelper() {
    // A root with this name counts only if it also carries the component.
    if (mx::Node* existing = mx::Scene::FindRoot(kNodeName);
        existing && existing->GetComponent<WindowHelper>())
        return;
    mx::Node* node = mx::Node::Create(std::string(kNodeName));
    node->persistent = true;
    node->AddComponent<WindowHelper>();
}

bool WindowHelper::Acceptable(float width, float height) {
    const float low = std::min(width, height);
    // Also keeps the division below from dividing by zero.
    if (low <= 0) return true;
    // 1080 x 2400 gives about 2.22 and passes; 1000 x 2500 gives exactly 2.5 and does not.
    return std::max(width, height) / low < kMaxRatio;
}

void WindowHelper::Start() {
    StartRoutine(Guard());
}

mx::Routine WindowHelper::Guard() {
    for (;;) {
        // Hands control back to the engine on each pass; without it this endless loop would never
        // return.
        co_await mx::EndOfFrame{};
        Check(WindowSizeHelper::CurrentScreenSize());
    }
}

bool WindowHelper::CoverOpen() {
    MySceneManager* front = MySceneManager::GetFront();
    for (BaseScene* s : front->GetScenes())
        if (dynamic_cast<SupportScene*>(s)) return true;
    return false;
}

void WindowHelper::Check(mx::Vec2 size) {
    // screen_size starts at 0 x 0, so the first real size is always judged.
    if (size.x != screen_size.x || size.y != screen_size.y) {
        screen_size = size;
        const bool acceptable = Acceptable(size.x, size.y);
        // The cover is closed only on the change from unacceptable to acceptable, not on each new
        // size.
        if (acceptable != screen_support) {
            if (acceptable) {
                MySceneManager::GetFront()->Close<SupportScene>();
            } else {
                mx::log::Warningf("[Window] the screen {}x{} is too long; the game is covered", size.x,
                                  size.y);
            }
        }
        screen_support = acceptable;
    }
    // Outside the size test on purpose, so a lost cover returns without a resize; CoverOpen
    // prevents a second one.
    if (!screen_support && !CoverOpen())
        MySceneManager::GetFront()->Popup<SupportScene>(kSupportScene, {}, {}, {}, 0.8f);
}
