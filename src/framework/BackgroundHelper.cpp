/*
 * Keeps one black image that dims what lies behind it, and decides its order, its alpha and
 * whether it blocks touches. Awake builds the canvas and image; UpdateLayer then counts the
 * screens of the existing managers and passes the resulting alpha to FadeTo. The single handle
 * fade_ stands for the running fade, so a new fade or a clear ends the old one first.
 */
#include "framework/BackgroundHelper.hpp"

#include <algorithm>

#include "engine/Node.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/UICanvas.hpp"

void BackgroundHelper::Awake() {
    mx::Node* n = node();
    if (!n->GetComponent<mx::Canvas>()) n->AddComponent<mx::Canvas>();
    if (!n->GetComponent<mx::CanvasScaler>()) n->AddComponent<mx::CanvasScaler>();
    if (!n->GetComponent<mx::GraphicRaycaster>()) n->AddComponent<mx::GraphicRaycaster>();
    UICanvas = n->GetComponent<::UICanvas>();
    if (!UICanvas) UICanvas = n->AddComponent<::UICanvas>();
    if (UICanvas->Raycaster) UICanvas->Raycaster->enabled = false;

    mx::Node* bg = n->Find("Background");
    if (!bg) bg = mx::Node::Create("Background", n);
    bg->anchor_min = {0, 0};
    bg->anchor_max = {1, 1};
    bg->size = {0, 0};
    bg->position = {};
    Background = bg->GetComponent<mx::Image>();
    if (!Background) Background = bg->AddComponent<mx::Image>();
    Background->SetColor(mx::Color{0, 0, 0, 0});
    UICanvas->Root = bg;
}

float BackgroundHelper::Alpha() const {
    return Background ? Background->GetAlpha() : 0;
}

void BackgroundHelper::FadeTo(float alpha, float seconds) {
    fade_.Kill();
    if (!Background) return;
    mx::Tween& t = mx::BindTween<float>(
        Background, [](mx::Image& i) { return i.GetAlpha(); }, [](mx::Image& i, float a) { i.SetAlpha(a); },
        alpha, seconds);
    t.SetRealTime(true);
    fade_ = t;
}

void BackgroundHelper::UpdateLayer(float grayColor) {
    int alls = 0, open = 0, top_order = 0;
    for (MySceneManager* m : MySceneManager::ExistingManagers()) {
        alls += static_cast<int>(m->alls.size());
        const int count = static_cast<int>(m->scenes.size());
        open += count;
        // The order the formula gives the top screen, before a pop-up's raise.
        if (count > 0) top_order = std::max(top_order, MySceneManager::LayerOrder(count - 1, m->orderLayer));
    }
    // Touch blocking goes by the length of alls, dimming by that of scenes, both summed over the
    // managers. With fewer than two open screens the order is left alone, so the black fades out
    // where it stood.
    if (UICanvas && UICanvas->Raycaster) UICanvas->Raycaster->enabled = alls > 1;
    float target = 0;
    if (open >= 2) {
        // BaseScene puts a background canvas 30 below its layer, so 40 lies beneath that too: a
        // top order of 200 gives 160, under a background at 170.
        if (UICanvas) UICanvas->UpdateLayer(top_order - 40);
        target = grayColor;
    }
    FadeTo(target, 0.5f);
}

void BackgroundHelper::ClearBackground() {
    // A tween left running would write its own alpha over the 0.
    fade_.Kill();
    if (Background) Background->SetAlpha(0);
}

void BackgroundHelper::VisableLayer(int sort_layer, float grayColor) {
    if (UICanvas) UICanvas->UpdateLayer(sort_layer);
    FadeTo(grayColor, 1);
}
