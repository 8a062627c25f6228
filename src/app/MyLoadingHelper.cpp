/*
 * Shows and hides one overlay node held by a weak reference, and makes it again once the old one
 * is gone.
 */
#include "app/MyLoadingHelper.hpp"

#include "engine/Log.hpp"
#include "engine/Template.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/UICanvas.hpp"
#include "framework/UIEffectHelper.hpp"

void MyLoadingHelper::ShowLoading() {
    // A node marked for destruction can still resolve, so it counts as gone here and a new overlay
    // is made.
    if (mx::Node* shown = play_loading.Get(); shown && !shown->IsPendingDestroy()) {
        shown->SetActive(true);
        return;
    }
    auto asset = LoaderHelper::GetAsset<mx::Template>(kTemplate);
    UIEffectHelper* top = UIEffectHelper::Get(UIEffectHelper::kTopOrder);
    if (!asset || !top || !top->UICanvas) {
        mx::log::Errorf("[Loading] {} cannot be shown (template or top canvas missing)", kTemplate);
        return;
    }
    play_loading = asset->Instantiate(top->UICanvas->node());
}

void MyLoadingHelper::StopLoading() {
    // Hidden, not destroyed, so the next ShowLoading can reuse it.
    if (mx::Node* shown = play_loading.Get()) shown->SetActive(false);
}
