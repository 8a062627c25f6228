#include "framework/MyDelayHelper.hpp"

#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "framework/MySystemHelper.hpp"

void MyDelayHelper::DelayRunning(const std::string& delay_style, float duration,
                                 std::function<void()> action) {
    mx::Node* node = mx::Scene::Find(std::string(kRootName) + "/" + delay_style);
    MyDelayHelper* helper = node ? node->GetComponent<MyDelayHelper>() : nullptr;
    if (!helper) {
        mx::Node* root = mx::Scene::FindRoot(kRootName);
        if (!root) root = mx::Node::Create(kRootName);
        if (!node) node = mx::Node::Create(delay_style, root);
        helper = node->AddComponent<MyDelayHelper>();
    }
    helper->StartDelayRunning(duration, std::move(action));
}

void MyDelayHelper::StartDelayRunning(float duration, std::function<void()> action) {
    system_time = MySystemHelper::Now().AddSeconds(duration);
    action_ = std::move(action);
}

void MyDelayHelper::Update() {
    if (!(system_time < MySystemHelper::Now())) return;
    // Disarmed and marked before the action runs: an action that throws cannot fire
    // again, and one that arms the same style gets a fresh node.
    auto action = std::move(action_);
    action_ = nullptr;
    system_time = mx::DateTime::MaxValue();
    mx::Destroy(node());
    if (action) action();
}
