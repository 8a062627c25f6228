/*
 * Runs a one-button tutorial on top of a screen and undoes it as a whole. StartButtonTutorial
 * checks its input, then records in a shared TutorialRun what it changes: the running count, the
 * back-key entry, the scroll flags, the mask and the tap listeners. A tap, the frame-end check or
 * the mask's destruction leads to TutorialRun::End, which works once and calls finish_action last.
 * The mask's on_destroy holds the run; the other callbacks hold it weakly and do nothing once it
 * is gone.
 */
#include "screens/TutorialHelper.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/MyStackHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/layout/LayoutRebuilder.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "engine/ui/HoleMask.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "framework/BackgroundCanvas.hpp"
#include "framework/BaseScene.hpp"
#include "framework/EscapeInputHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "screens/BaseTutorial.hpp"

// One running tutorial: what its end must undo, shared by the listeners that may end it.
struct TutorialRun {
    // Owned here after the start; End moves finish_action out, so it cannot be called a second
    // time.
    TutorialInfo info;
    std::string busy_key;
    mx::Weak<mx::ScrollRect> scroll;
    bool scroll_horizontal = false;
    bool scroll_vertical = false;
    mx::Weak<mx::Node> mask;
    // Each button with the id its AddListener returned, which End needs to take off just that
    // listener.
    std::vector<std::pair<mx::Weak<mx::Button>, int>> listeners;
    bool ended = false;

    // Several triggers can arrive for one run, even from inside End itself, so the flag is set
    // before anything is undone.
    void End() {
        if (ended) return;
        ended = true;
        if (mx::ScrollRect* s = scroll.Get()) {
            s->horizontal = scroll_horizontal;
            s->vertical = scroll_vertical;
        }
        // The flag follows the count: with two tutorials running, the first end leaves 1 and
        // tutorial stays true; the second leaves 0 and clears it.
        TutorialHelper::running_ = std::max(0, TutorialHelper::running_ - 1);
        TutorialHelper::tutorial = TutorialHelper::running_ > 0;
        EscapeInputHelper::RemoveBusy(busy_key);
        // A mask already being destroyed is left alone. Otherwise its callback is cleared first,
        // so that destroying it does not call back into this run.
        if (mx::Node* m = mask.Get(); m && !m->IsPendingDestroy()) {
            if (auto* t = m->GetComponent<BaseTutorial>()) t->on_destroy = nullptr;
            mx::Destroy(m);
        }
        for (auto& [button, id] : listeners)
            if (mx::Button* b = button.Get()) b->onClick.RemoveListener(id);
        listeners.clear();
        // Comes last because the action may start the next tutorial, which must find the count,
        // back key and scroll flags already restored.
        if (auto finish = std::move(info.finish_action)) finish();
    }
};

namespace {

// Used only before a run exists, so there is nothing to undo; finish_action still runs, and a
// caller waiting for it goes on.
void Fail(TutorialInfo& info, std::string_view why) {
    mx::log::Errorf("[Tutorial] {}; no tutorial", why);
    if (auto finish = std::move(info.finish_action)) finish();
}

mx::Node* MakeUnder(std::string_view name, mx::Node* parent) {
    auto t = LoaderHelper::GetAsset<mx::Template>(name);
    return t ? t->Instantiate(parent) : nullptr;
}

// Pulses the arrow's height for as long as it lives.
void Pulse(mx::Node* arrow) {
    // One round lasts 0.3 + 0.3 + 0.3 + 0.4 = 1.3 s and ends at height 1, where the next begins.
    mx::Sequence& s = mx::Tweens::MakeSequence();
    s.Append(mx::DOScaleY(arrow, 1.12f, 0.3f))
        .Append(mx::DOScaleY(arrow, 1.07f, 0.3f))
        .Append(mx::DOScaleY(arrow, 1.12f, 0.3f))
        .Append(mx::DOScaleY(arrow, 1.f, 0.4f));
    s.SetLoops(-1).SetTarget(mx::NodeTarget(arrow), mx::NodeAlive(arrow));
}

}  // namespace

// Has no exit of its own: it stops only with the component that started it. An empty action just
// waits frame after frame.
mx::Routine TutorialHelper::StartLoopFrame(std::function<void()> action) {
    const mx::EndOfFrame end;
    for (;;) {
        co_await end;
        if (action) action();
    }
}

BackgroundCanvas* TutorialHelper::FindCanvas(BaseScene* baseScene, std::string_view plot_canvas, int layer) {
    if (!baseScene) return nullptr;
    mx::Node* screen = baseScene->node();
    BackgroundCanvas* canvas = nullptr;
    for (std::size_t i = 0; i < screen->ChildCount(); ++i) {
        mx::Node* child = screen->GetChild(i);
        // A canvas on its way out is passed over, as is a child of that name without the
        // component; the search then goes on.
        if (child->name == plot_canvas && !child->IsPendingDestroy())
            if ((canvas = child->GetComponent<BackgroundCanvas>())) break;
    }
    if (!canvas) {
        mx::Node* made = MakeUnder(kCanvas, screen);
        if (!made) {
            // Without the template a bare overlay canvas does the same job.
            made = mx::Node::Create(std::string(plot_canvas), screen);
            made->anchor_min = {0, 0};
            made->anchor_max = {1, 1};
            made->size = {0, 0};
            made->AddComponent<mx::Canvas>();
            made->AddComponent<mx::CanvasScaler>();
            made->AddComponent<mx::GraphicRaycaster>();
        }
        // The name is what the next call searches by, so the canvas made here is reused instead of
        // a second one being added.
        made->name = std::string(plot_canvas);
        canvas = made->GetComponent<BackgroundCanvas>();
        if (!canvas) canvas = made->AddComponent<BackgroundCanvas>();
    }
    // Set on reuse too, so the order follows the latest request: layer 5 on a screen at layer 10
    // gives 15.
    canvas->UpdateLayer(layer + baseScene->GetLayer());
    return canvas;
}

void TutorialHelper::StartButtonTutorial(TutorialInfo info) {
    mx::Button* button = info.tutorial_button;
    // All checks stand before the first change of shared state, which is why Fail has only
    // finish_action to run.
    if (!button || button->IsPendingDestroy() || !button->node()) return Fail(info, "no button to point at");
    BaseScene* host = button->node()->GetComponentInParent<BaseScene>();
    if (!host) return Fail(info, "the button " + button->node()->name + " is on no screen");
    const std::string mask_name =
        info.string_tutorial_prefab.empty() ? std::string(kRectangleMask) : info.string_tutorial_prefab;
    auto mask_template = LoaderHelper::GetAsset<mx::Template>(mask_name);
    if (!mask_template) return Fail(info, "no mask template " + mask_name);

    auto run = std::make_shared<TutorialRun>();
    // From here on info is moved from; later steps read run->info.
    run->info = std::move(info);
    running_ += 1;
    tutorial = true;
    MyStackHelper::AppendInputBusy(0.1f, nullptr);
    // The key carries the button's instance id, so tutorials on different buttons each free their
    // own entry.
    run->busy_key = "escape_busy_" + std::to_string(button->InstanceId());
    EscapeInputHelper::AppendBusy(run->busy_key);
    if (auto* scroll = button->node()->GetComponentInParent<mx::ScrollRect>()) {
        run->scroll = scroll;
        // The old flags are saved before both are switched off; End puts back these values, so a
        // list that scrolled only vertically does so again.
        run->scroll_horizontal = scroll->horizontal;
        run->scroll_vertical = scroll->vertical;
        scroll->horizontal = false;
        scroll->vertical = false;
    }

    BackgroundCanvas* canvas = FindCanvas(host, kCanvas, 5);
    // The button stands where its layout puts it, also on a screen made this frame.
    mx::LayoutRebuilder::ForceRebuild(host->node());
    mx::Node* mask = mask_template->Instantiate(canvas->node());
    run->mask = mask;
    BaseTutorial* shape = mask->GetComponent<BaseTutorial>();
    if (!shape) {
        mx::log::Errorf("[Tutorial] {} has no mask component; no tutorial", mask_name);
        run->End();
        return;
    }
    // The run lives as long as its mask, and whoever takes the mask away (its screen
    // closing first) ends the tutorial too.
    shape->on_destroy = [run] { run->End(); };
    std::weak_ptr<TutorialRun> weak_run = run;
    shape->SetTarget(button->node(), true, 0.9f);

    // The returned key is handed back after 0.5 s. That delay is not hosted by the mask, so the
    // key is returned even if the tutorial ends sooner; the weak host covers a screen closed
    // meanwhile.
    const std::string lock = host->AppendGraphicRaycaster();
    mx::Weak<BaseScene> weak_host(host);
    MyStackHelper::DelayStack(0.5f, [weak_host, lock] {
        if (BaseScene* h = weak_host.Get()) h->DeleteGraphicRaycaster(lock);
    });

    if (!run->info.string_message_label.empty()) {
        if (mx::Node* dialog = MakeUnder(kDialog, mask)) {
            dialog->position = run->info.dialog_position;
            if (auto* label = dialog->GetComponentInChildren<mx::Label>(true))
                label->SetText(run->info.string_message_label);
            mx::Sequence& pop = mx::Tweens::MakeSequence();
            // Grows from nothing to 1.1 in 0.25 s, then settles at 1 in 0.15 s.
            dialog->scale = {0, 0, 1};
            pop.Append(mx::DOScale(dialog, 1.1f, 0.25f)).Append(mx::DOScale(dialog, 1.f, 0.15f));
            pop.SetTarget(mx::NodeTarget(dialog), mx::NodeAlive(dialog));
        } else {
            mx::log::Warningf("[Tutorial] no {}; the tutorial runs without its bubble", kDialog);
        }
    }

    // The host of the check and of the arrow's wait: the mask's component, so both die with it.
    mx::Weak<mx::Button> weak_button(button);
    // Catches a button that is destroyed or switched off without a tap, which would otherwise
    // leave the mask up with nothing to press.
    shape->StartRoutine(StartLoopFrame([weak_button, weak_run] {
        mx::Button* b = weak_button.Get();
        if (!b || b->IsPendingDestroy() || !b->node()->ActiveSelf())
            if (auto r = weak_run.lock()) r->End();
    }));

    auto end_on_tap = [weak_run] {
        if (auto r = weak_run.lock()) r->End();
    };
    if (run->info.tutorial_reminder) {
        if (auto* graphic = mask->GetComponent<mx::HoleMask>()) {
            // The reminder form leaves the screen visible and lets touches through the mask, since
            // a tap on any of the buttons below may end it.
            graphic->SetColor(mx::Color::Clear());
            graphic->raycast_target = false;
        }
        for (mx::Button* b : host->node()->GetComponentsInChildren<mx::Button>())
            run->listeners.emplace_back(b, b->onClick.AddListener(end_on_tap));
    } else {
        run->listeners.emplace_back(button, button->onClick.AddListener(end_on_tap));
    }

    {
        const float angle = run->info.tutorial_arrow_angle;
        const mx::Vec3 offset = run->info.tutorial_arrow_position;
        mx::Weak<BaseTutorial> weak_shape(shape);
        shape->DelayDo(0.5, [weak_shape, weak_button, angle, offset] {
            BaseTutorial* s = weak_shape.Get();
            mx::Button* b = weak_button.Get();
            if (!s || !b) return;
            mx::Node* arrow = MakeUnder(kArrow, s->node());
            if (!arrow) return;
            // The button's place is converted to the mask's own coordinates before the offset is
            // added: a button at (100, 300) with the default offset (95, -220) puts the arrow at
            // (195, 80).
            const mx::Vec2 at = s->LocalPoint(b->node(), b->node()->WorldPosition());
            arrow->position = mx::Vec3(at) + offset;
            arrow->rotation_z = angle;
            Pulse(arrow);
        });
    }
}
