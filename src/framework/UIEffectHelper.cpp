/*
 * Hands out one persistent overlay canvas per sorting order, building it when none is cached or
 * the cached one is gone or about to be destroyed.
 */
#include "framework/UIEffectHelper.hpp"

#include "engine/Node.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "framework/UICanvas.hpp"

UIEffectHelper* UIEffectHelper::Get(std::int16_t orderLayer) {
    if (auto it = UIEffectHelpers.find(orderLayer); it != UIEffectHelpers.end()) {
        // The map holds weak handles, so an entry can outlast its helper.
        UIEffectHelper* h = it->second.Get();
        if (h && !h->IsPendingDestroy()) return h;
    }
    mx::Node* node = mx::Node::Create("UIEffect");
    node->persistent = true;
    auto* helper = node->AddComponent<UIEffectHelper>();
    node->AddComponent<mx::CanvasScaler>();  // 1080x1920, expand
    node->AddComponent<mx::Canvas>();
    helper->UICanvas = node->AddComponent<::UICanvas>();
    helper->UICanvas->UpdateLayer(orderLayer);
    // Replaces a dead entry of the same order, if there was one.
    UIEffectHelpers[orderLayer] = helper;
    return helper;
}
