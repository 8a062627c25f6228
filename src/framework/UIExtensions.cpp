/*
 * Builds alpha fades, a counting text and a one-shot click binding on the tween library. The
 * public fades only forward to FadeText or FadeTree, which insert their parts at time 0 of one
 * sequence so that they run together. FadeTree passes each label on to FadeText, which also covers
 * its shadows. The set_start flag decides whether the start alpha is applied first or the current
 * alpha is left as it stands.
 */
#include "framework/UIExtensions.hpp"

#include <memory>
#include <string>

#include "engine/Node.hpp"
#include "engine/skeleton/SkeletalGraphic.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Shadow.hpp"
#include "engine/ui/SpriteRenderer.hpp"

mx::Tween& UIExtensions::FadeGraphic(mx::Graphic* graphic, float end, float duration) {
    return mx::BindTween<float>(
        graphic, [](mx::Graphic& g) { return g.GetAlpha(); }, [](mx::Graphic& g, float a) { g.SetAlpha(a); },
        end, duration);
}

mx::Tween& UIExtensions::FadeText(mx::Label* text, float start, float end, float duration, bool set_start) {
    mx::Sequence& seq = mx::Tweens::MakeSequence();
    if (!text) {
        // A missing text still gives a sequence of the full duration, so steps chained after it
        // keep their timing.
        seq.AppendInterval(duration);
        return seq;
    }
    // Applied during this call, not when the sequence begins to play.
    if (set_start) text->SetAlpha(start);
    seq.Insert(0, FadeGraphic(text, end, duration));
    for (mx::Shadow* shadow : text->node()->GetComponents<mx::Shadow>()) {
        if (set_start) {
            mx::Color c = shadow->GetEffectColor();
            c.a = start;
            shadow->SetEffectColor(c);
        }
        // Only the alpha is tweened; the shadow's colour is read afresh at each step, so a tint
        // changed meanwhile is kept.
        seq.Insert(0, mx::BindTween<float>(
                          shadow, [](mx::Shadow& s) { return s.GetEffectColor().a; },
                          [](mx::Shadow& s, float a) {
                              mx::Color c = s.GetEffectColor();
                              c.a = a;
                              s.SetEffectColor(c);
                          },
                          end, duration / 2));
    }
    return seq;
}

mx::Tween& UIExtensions::DOGraphicFade(mx::Label* text, float start, float end, float duration) {
    return FadeText(text, start, end, duration, true);
}

mx::Tween& UIExtensions::DOGraphicFade(mx::Label* text, float end, float duration) {
    // The 0 is never read, because start counts only when set_start is true.
    return FadeText(text, 0, end, duration, false);
}

mx::Tween& UIExtensions::FadeTree(mx::Node* transform, float start, float end, float duration,
                                  bool set_start) {
    mx::Sequence& seq = mx::Tweens::MakeSequence();
    // Unlike FadeText with a null text, this sequence is empty and does not wait out the duration.
    if (!transform) return seq;
    // Inactive nodes are left out, so one activated later still has its own alpha.
    for (mx::Graphic* g : transform->GetComponentsInChildren<mx::Graphic>(false)) {
        if (auto* text = dynamic_cast<mx::Label*>(g)) {
            // The halving stacks: a tree fade of 0.8 s gives the text 0.4 s and its shadows 0.2 s.
            seq.Insert(0, FadeText(text, start, end, duration / 2, set_start));
            continue;
        }
        if (set_start) g->SetAlpha(start);
        // Sprite renderers and skeleton graphics take half the time, as texts do.
        const bool half = dynamic_cast<mx::SpriteRenderer*>(g) != nullptr || dynamic_cast<mx::SkeletalGraphic*>(g) != nullptr;
        seq.Insert(0, FadeGraphic(g, end, half ? duration / 2 : duration));
    }
    return seq;
}

mx::Tween& UIExtensions::DOGraphicFade(mx::Node* transform, float start, float end, float duration) {
    return FadeTree(transform, start, end, duration, true);
}

mx::Tween& UIExtensions::DOGraphicFade(mx::Node* transform, float end, float duration) {
    return FadeTree(transform, 0, end, duration, false);
}

mx::Tween& UIExtensions::DOText(mx::Label* text, int start_number, int limit_number, int total_number,
                                float duration) {
    // Held weakly because the label may be destroyed while the count runs; a step then does
    // nothing.
    mx::Weak<mx::Label> weak(text);
    auto& t = mx::Tweens::Value<int>(start_number, limit_number, duration, [weak, total_number](int v) {
        if (mx::Label* l = weak.Get()) l->SetText(std::to_string(v) + "/" + std::to_string(total_number));
    });
    // The target id and the liveness check tie the count to its label. With a null text the tween
    // has no target and shows nothing.
    if (text) t.SetTarget(text->InstanceId(), [weak] { return static_cast<bool>(weak); });
    return t;
}

void UIExtensions::ButtonBanding(mx::Button* button, std::function<void()> action) {
    if (!button) return;
    // The listener needs its own id to unbind itself, but the id is known only after AddListener
    // returns, so both sides share it through this pointer.
    auto id = std::make_shared<int>(0);
    mx::Weak<mx::Button> weak(button);
    *id = button->onClick.AddListener([weak, id, action = std::move(action)] {
        // Unbound first, so an action that binds again gets a fresh one-shot binding.
        if (mx::Button* b = weak.Get()) b->onClick.RemoveListener(*id);
        if (action) action();
    });
}
