/*
 * Each function hands BindTween a getter and a setter for one value of its component, the end
 * value and the duration, and returns the tween by reference so that the caller can go on
 * configuring it. Reads and writes go through the component's own accessors, except for the canvas
 * group's plain alpha field.
 */
#include "engine/ui/UiTweens.hpp"

#include "engine/tween/NodeTweens.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Shadow.hpp"

namespace mx {

Tweener<float>& DOFade(CanvasGroup* group, float end, float duration) {
    return BindTween<float>(
        group, [](CanvasGroup& g) { return g.alpha; }, [](CanvasGroup& g, float v) { g.alpha = v; }, end,
        duration);
}

Tweener<Color>& DOColor(Graphic* graphic, Color end, float duration) {
    return BindTween<Color>(
        graphic, [](Graphic& g) { return g.GetColor(); }, [](Graphic& g, const Color& c) { g.SetColor(c); },
        end, duration);
}

Tweener<float>& DOFade(Graphic* graphic, float end, float duration) {
    return BindTween<float>(
        graphic, [](Graphic& g) { return g.GetAlpha(); }, [](Graphic& g, float a) { g.SetAlpha(a); }, end,
        duration);
}

Tweener<Color>& DOColor(Shadow* shadow, Color end, float duration) {
    return BindTween<Color>(
        shadow, [](Shadow& s) { return s.GetEffectColor(); },
        [](Shadow& s, const Color& c) { s.SetEffectColor(c); }, end, duration);
}

Tweener<float>& DOFade(Shadow* shadow, float end, float duration) {
    return BindTween<float>(
        shadow, [](Shadow& s) { return s.GetEffectColor().a; },
        [](Shadow& s, float a) {
            // The colour is read again at each write and only its alpha replaced, so a change of
            // red, green or blue made during the fade survives.
            Color c = s.GetEffectColor();
            c.a = a;
            s.SetEffectColor(c);
        },
        end, duration);
}

}  // namespace mx
