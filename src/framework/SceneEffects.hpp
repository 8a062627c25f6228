#pragma once
// The standard screen effects (SceneEffect signature: screen, duration d in seconds of game
// time, done). Each builds one sequence under the screen's "______effect_{0}" id, so a later
// effect can complete it. `done` runs however the sequence ends (also when the screen is
// destroyed first), so the holds an effect keeps are always released. A screen without a
// main canvas, or a canvas without a first child, skips those parts on the same timeline.

#include <functional>

class BaseScene;

class SceneEffects {
public:
    // Waits d + 0.02 s.
    static void DelayEffect(BaseScene* scene, float duration, std::function<void()> done);
    // Canvas-group alpha 0 -> 1 in 0.2 s; lasts max(d, 0.2) s.
    static void ColorFadeInEffect(BaseScene* scene, float duration, std::function<void()> done);
    // Waits d, fades every graphic to 0 in 0.25 s; then done and the screen deactivated.
    static void ColorFadeOutEffect(BaseScene* scene, float duration, std::function<void()> done);
    // Root scale 0.85 -> 1.1 -> 1 with the alpha 0 -> 1; d + 0.45 s.
    static void ScaleFadeInEffect(BaseScene* scene, float duration, std::function<void()> done);
    // Root scale 1 -> 1.1 -> 0.85 with every graphic to 0; d + 0.4 s, then deactivated.
    static void ScaleFadeOutEffect(BaseScene* scene, float duration, std::function<void()> done);
};
