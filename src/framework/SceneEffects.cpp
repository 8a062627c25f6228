/*
 * Builds the show and hide animations of a screen as timed sequences. Every effect gets its
 * sequence from EffectSequence, which ties it to the screen and calls done when it is killed. Hide
 * effects fade the graphics themselves, so they first call RememberFaded to note the alphas in a
 * FadedGraphics component on the screen's node; show effects call RestoreFaded to put them back
 * and then fade the canvas group instead. Step keeps the timeline the same length when a canvas or
 * content root is missing.
 */
#include "framework/SceneEffects.hpp"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Weak.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Shadow.hpp"
#include "framework/BaseScene.hpp"
#include "framework/UICanvas.hpp"
#include "framework/UIExtensions.hpp"

namespace {

// The sequence every effect runs in: under the screen's effect id, ended with the screen,
// calling done once on every way out.
mx::Sequence& EffectSequence(BaseScene* scene, std::function<void()> done, bool deactivate) {
    mx::Sequence& seq = mx::Tweens::MakeSequence();
    seq.SetId(scene->EffectId());
    seq.SetTarget(mx::NodeTarget(scene->node()), mx::NodeAlive(scene->node()));
    // Held weakly because the sequence can be killed after the node is gone.
    mx::Weak<mx::Node> node(scene->node());
    seq.OnKill([done = std::move(done), node, deactivate] {
        // done runs before the screen is deactivated, so it still finds the node as the effect
        // left it. The node is looked up only afterwards, which covers a done that destroys it.
        if (done) done();
        if (deactivate)
            if (mx::Node* n = node.Get()) n->SetActive(false);
    });
    return seq;
}

// What a hide effect faded, so the next show effect brings it back: the show effects fade
// the canvas group in, and graphics left at alpha 0 would stay invisible under it.
class FadedGraphics final : public mx::Component {
public:
    // Each target is paired with the alpha it had before the fade; weak references let a target
    // disappear while the screen is hidden.
    std::vector<std::pair<mx::Weak<mx::Graphic>, float>> graphics;
    std::vector<std::pair<mx::Weak<mx::Shadow>, float>> shadows;
};

void RememberFaded(BaseScene* scene) {
    mx::Node* node = scene->node();
    // A screen hidden again before it was shown keeps the alphas it had before the first hide.
    if (node->GetComponent<FadedGraphics>()) return;
    auto* faded = node->AddComponent<FadedGraphics>();
    for (mx::Graphic* g : node->GetComponentsInChildren<mx::Graphic>(false)) {
        faded->graphics.emplace_back(g, g->GetAlpha());
        // A shadow carries its own alpha in its effect colour, so it is noted separately from its
        // graphic.
        for (mx::Shadow* shadow : g->node()->GetComponents<mx::Shadow>())
            faded->shadows.emplace_back(shadow, shadow->GetEffectColor().a);
    }
}

void RestoreFaded(BaseScene* scene) {
    auto* faded = scene->node()->GetComponent<FadedGraphics>();
    if (!faded) return;
    for (auto& [graphic, alpha] : faded->graphics)
        if (mx::Graphic* g = graphic.Get()) g->SetAlpha(alpha);
    for (auto& [shadow, alpha] : faded->shadows) {
        if (mx::Shadow* sh = shadow.Get()) {
            // Only the alpha is put back; red, green and blue keep their present values.
            mx::Color c = sh->GetEffectColor();
            c.a = alpha;
            sh->SetEffectColor(c);
        }
    }
    // Once the component is gone, the next hide notes fresh alphas instead of keeping these.
    mx::Destroy(faded);
}

mx::CanvasGroup* MainGroup(BaseScene* scene, const char* effect) {
    UICanvas* canvas = scene->GetUICanvas();
    if (!canvas) {
        mx::log::Warningf("[Scene] {}: {} has no main canvas; its fade is skipped", effect,
                          scene->node()->Path());
        return nullptr;
    }
    auto* group = canvas->GetComponent<mx::CanvasGroup>();
    // The group is added on first use and found again by later effects.
    if (!group) group = canvas->node()->AddComponent<mx::CanvasGroup>();
    return group;
}

mx::Node* ContentRoot(BaseScene* scene, const char* effect) {
    UICanvas* canvas = scene->GetUICanvas();
    mx::Node* root = canvas ? canvas->Root.Get() : nullptr;
    if (!root)
        mx::log::Warningf("[Scene] {}: {} has no content root under its main canvas; its scaling is skipped",
                          effect, scene->node()->Path());
    return root;
}

mx::Tween& GroupFade(mx::CanvasGroup* group, float end, float duration) {
    return mx::BindTween<float>(
        group, [](mx::CanvasGroup& g) { return g.alpha; }, [](mx::CanvasGroup& g, float a) { g.alpha = a; },
        end, duration);
}

// A step of the timeline: the tween when its object is there, else a pause as long.
void Step(mx::Sequence& seq, bool join, bool have, float duration, const std::function<mx::Tween&()>& make) {
    // make runs only when the object is there, so the lambdas below may use root or group without
    // a null check of their own.
    mx::Tween& t = have ? make() : mx::Tweens::DelayedCall(duration, nullptr);
    // A joined step starts together with the last appended one; an appended step waits for the
    // longest of the steps before it.
    join ? seq.Join(t) : seq.Append(t);
}

}  // namespace

void SceneEffects::DelayEffect(BaseScene* scene, float duration, std::function<void()> done) {
    mx::Sequence& seq = EffectSequence(scene, std::move(done), false);
    seq.AppendInterval(duration + 0.02f);
}

void SceneEffects::ColorFadeInEffect(BaseScene* scene, float duration, std::function<void()> done) {
    // The graphics get their alphas back before the group drops to 0, so from here on the group
    // alone decides what is visible.
    RestoreFaded(scene);
    mx::CanvasGroup* group = MainGroup(scene, "ColorFadeInEffect");
    if (group) group->alpha = 0;
    mx::Sequence& seq = EffectSequence(scene, std::move(done), false);
    Step(seq, false, group, 0.2f, [&]() -> mx::Tween& { return GroupFade(group, 1, 0.2f); });
    // With duration 0.5 the 0.2 s fade is followed by a 0.3 s wait; with 0.1 nothing is added and
    // the effect lasts 0.2 s.
    if (duration > 0.2f) seq.AppendInterval(duration - 0.2f);
}

void SceneEffects::ColorFadeOutEffect(BaseScene* scene, float duration, std::function<void()> done) {
    // Must come before the fade is built and played, or the lowered alphas would be noted as the
    // ones to restore.
    RememberFaded(scene);
    mx::Sequence& seq = EffectSequence(scene, std::move(done), true);
    seq.AppendInterval(duration);
    seq.Append(UIExtensions::DOGraphicFade(scene->node(), 0, 0.25f));
    // The fade of a screen without graphics is empty: keep the effect's length.
    seq.Join(mx::Tweens::DelayedCall(0.25f, nullptr));
}

void SceneEffects::ScaleFadeInEffect(BaseScene* scene, float duration, std::function<void()> done) {
    RestoreFaded(scene);
    mx::Node* root = ContentRoot(scene, "ScaleFadeInEffect");
    mx::CanvasGroup* group = MainGroup(scene, "ScaleFadeInEffect");
    // Scale and alpha are set at once rather than by the sequence, so the screen stays small and
    // invisible while the duration passes.
    if (root) root->scale = {0.85f, 0.85f, 1};
    if (group) group->alpha = 0;
    mx::Sequence& seq = EffectSequence(scene, std::move(done), false);
    seq.AppendInterval(duration);
    Step(seq, false, root, 0.25f, [&]() -> mx::Tween& { return mx::DOScaleX(root, 1.1f, 0.25f); });
    Step(seq, true, root, 0.3f, [&]() -> mx::Tween& { return mx::DOScaleY(root, 1.1f, 0.3f); });
    Step(seq, true, group, 0.2f, [&]() -> mx::Tween& { return GroupFade(group, 1, 0.2f); });
    // Starts 0.3 s after the wait, when the longer Y growth ends. Settling takes another 0.15 s on
    // Y, which makes 0.45 s in all.
    Step(seq, false, root, 0.1f, [&]() -> mx::Tween& { return mx::DOScaleX(root, 1, 0.1f); });
    Step(seq, true, root, 0.15f, [&]() -> mx::Tween& { return mx::DOScaleY(root, 1, 0.15f); });
}

void SceneEffects::ScaleFadeOutEffect(BaseScene* scene, float duration, std::function<void()> done) {
    RememberFaded(scene);
    mx::Node* root = ContentRoot(scene, "ScaleFadeOutEffect");
    mx::Sequence& seq = EffectSequence(scene, std::move(done), true);
    seq.AppendInterval(duration);
    Step(seq, false, root, 0.1f, [&]() -> mx::Tween& { return mx::DOScaleX(root, 1.1f, 0.1f); });
    Step(seq, true, root, 0.15f, [&]() -> mx::Tween& { return mx::DOScaleY(root, 1.1f, 0.15f); });
    // The shrink starts after the 0.15 s Y growth and takes up to 0.25 s, so the effect ends 0.4 s
    // after the wait.
    Step(seq, false, root, 0.2f, [&]() -> mx::Tween& { return mx::DOScaleX(root, 0.85f, 0.2f); });
    Step(seq, true, root, 0.25f, [&]() -> mx::Tween& { return mx::DOScaleY(root, 0.85f, 0.25f); });
    // Joined to the shrink, this fade needs no pause beside it: the 0.25 s Y step holds the length
    // even when there are no graphics.
    seq.Join(UIExtensions::DOGraphicFade(scene->node(), 0, 0.2f));
}
