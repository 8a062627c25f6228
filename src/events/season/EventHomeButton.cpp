/*
 * Looks up one hub button by path in the constructor and has every later call act on that cached
 * node, doing nothing when it was not found. SetLocked and StartCountdown work through the same
 * child lookup and undo each other's label, so the later call decides what is seen.
 */
#include "events/season/EventHomeButton.hpp"

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Weak.hpp"
#include "engine/ui/Button.hpp"
#include "framework/UIRemainLabel.hpp"
#include "screens/HomeScene.hpp"

EventHomeButton::EventHomeButton(HomeScene* hub, std::string_view path, std::string_view tag) : tag_(tag) {
    node_ = hub ? hub->node()->Find(path) : nullptr;
    button_ = node_ ? node_->GetComponent<mx::Button>() : nullptr;
    if (hub && !node_) mx::log::Warningf("{} the hub has no button at {}; it is not drawn", tag_, path);
}

void EventHomeButton::SetShown(bool shown) {
    if (node_) node_->SetActive(shown);
}

void EventHomeButton::SetChildShown(std::string_view child, bool shown) {
    if (mx::Node* n = node_ ? node_->Find(child) : nullptr) n->SetActive(shown);
}

void EventHomeButton::SetLocked(std::string_view lock_child) {
    SetShown(true);
    SetChildShown(lock_child, true);
    SetChildShown(kRemainLabel, false);
    SetBadge(false);
}

void EventHomeButton::StartCountdown(std::int64_t end_ticks, std::function<void()> over) {
    mx::Node* remain = node_ ? node_->Find(kRemainLabel) : nullptr;
    if (!remain) return;
    remain->SetActive(true);
    SetChildShown(kLockLabel, false);
    auto* label = remain->GetComponent<UIRemainLabel>();
    if (!label) label = remain->AddComponent<UIRemainLabel>();
    // The label's callback outlives this helper, so it captures the node weakly and not `this`.
    mx::Weak<mx::Node> weak(node_);
    label->SetString(end_ticks, [weak, over = std::move(over)] {
        if (mx::Node* n = weak.Get()) n->SetActive(false);
        if (over) over();
    });
}

void EventHomeButton::OnClick(std::function<void()> action) {
    if (!button_) return;
    // Fresh helpers are built on the same node, so without the removal each refresh would stack
    // another action on one tap.
    button_->onClick.RemoveAllListeners();
    button_->onClick.AddListener(std::move(action));
}

void EventHomeButton::ClearClick() {
    if (button_) button_->onClick.RemoveAllListeners();
}

HomeScene* EventHomeButton::Hub() {
    MySceneManager* manager = MySceneManager::GetDefault();
    if (!manager) return nullptr;
    // A hub already marked for destruction is passed over, as callers hang listeners and routines
    // on the result.
    for (BaseScene* s : manager->GetScenes())
        if (auto* hub = dynamic_cast<HomeScene*>(s); hub && !hub->IsPendingDestroy()) return hub;
    return nullptr;
}
